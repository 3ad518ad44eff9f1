// The window and picture settings of the command line: good values land, bad ones give
// one clear error (the executable then exits 2 having written nothing).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "GameRun.h"
#include "Options.h"

extern char** environ;

TEST(WindowOptions, BadValuesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        const char* fragment;  // expected in the error
    };
    const Case cases[] = {
        {{"--window", "1280"}, "like 1280x720"},
        {{"--window", "12x720"}, "from 160x160"},
        {{"--window", "1280x720x3"}, "like 1280x720"},
        {{"--window", "-640x480"}, "from 160x160"},
        {{"--screenshot", "shot.jpg"}, "ending in .png"},
        {{"--screenshot", "shot.png", "--at", "soon"}, "--at needs a number"},
        {{"--screenshot", "shot.png", "--at", "-1"}, "--at needs a number"},
        {{"--at", "1"}, "--at needs --screenshot"},
        {{"--touch=yes"}, "takes no value"},
    };
    for (const Case& c : cases) {
        const app::ParseResult r = app::ParseOptions(c.args);
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << c.args.front() << ": " << r.error;
    }
}

TEST(WindowOptions, GoodValuesAreKept) {
    const app::ParseResult r = app::ParseOptions({"--headless", "--window=800x600", "--touch",
                                                  "--screenshot", "docs/shot.png", "--at", "1.5"});
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.options.windowWidth, 800);
    EXPECT_EQ(r.options.windowHeight, 600);
    EXPECT_TRUE(r.options.touch);
    EXPECT_EQ(r.options.screenshot, "docs/shot.png");
    EXPECT_DOUBLE_EQ(r.options.screenshotAt.value_or(-1), 1.5);
}

namespace {

// Runs the game with `args` (leak checks off in the child: the GL driver keeps memory for the
// life of the process); returns its exit status.
int RunGame(const std::vector<std::string>& args, const std::string& extraEnv = {}) {
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        if (std::string_view(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.emplace_back(*e);
    }
    env.emplace_back("ASAN_OPTIONS=detect_leaks=0");
    if (!extraEnv.empty()) env.push_back(extraEnv);
    std::vector<std::string> storage{MC_GAME_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, MC_GAME_BINARY, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Width and height from a PNG's header, or (0, 0).
std::pair<int, int> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> head{};
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return {0, 0};
    const auto word = [&](int at) {
        return (head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3];
    };
    return {word(16), word(20)};
}

}  // namespace

TEST(WindowOptions, HeadlessScreenshotWritesOnePictureOrNothing) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mc-shot-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string shot = (dir / "shot.png").string();
    const std::string data = (dir / "data").string();

    EXPECT_EQ(RunGame({"--headless", "--screenshot", (dir / "missing" / "shot.png").string(),
                       "--data-dir", data}),
              2);
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a bad setting writes nothing";

    EXPECT_EQ(RunGame({"--headless", "--screenshot", shot, "--at", "0.1", "--window", "320x200",
                       "--data-dir", data}),
              0);
    EXPECT_EQ(PngSize(shot), std::make_pair(320, 200));

    std::filesystem::remove(shot);
    EXPECT_EQ(RunGame({"--headless", "--screenshot", shot, "--at", "5", "--seconds", "0.5",
                       "--data-dir", data}),
              1)
        << "the run ended before the picture's time";
    EXPECT_FALSE(std::filesystem::exists(shot));

    // A scenario that passes before the picture's time says so, and not that it failed. (Leak
    // checks are off in that child, as in RunGame: the GL driver keeps memory for the life of
    // the process.)
    const game_run::GameRun early =
        game_run::RunGameWith({"--headless", "--autoplay", "tutorial", "--screenshot", shot, "--at",
                               "600", "--data-dir", (dir / "tutorial").string()},
                              {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(early.status, 1) << early.output;
    EXPECT_NE(early.output.find("the scenario ended before the screenshot time"), std::string::npos)
        << early.output;
    EXPECT_EQ(early.output.find("FAIL"), std::string::npos) << early.output;
    EXPECT_FALSE(std::filesystem::exists(shot));

    // Without a picture to take, a headless run opens no video system at all.
    EXPECT_EQ(RunGame({"--headless", "--frames", "3", "--data-dir", data},
                      "SDL_VIDEODRIVER=no-such-driver"),
              0);
    std::filesystem::remove_all(dir);
}
