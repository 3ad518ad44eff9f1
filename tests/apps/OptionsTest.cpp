// The platform and network settings of the command line, parsed and as the game exits.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Options.h"

// Checks the command-line settings at two levels: ParseOptions is called directly for the values
// it yields, and the built game is started as a child process for the exit status and text that a
// bad setting gives. RunGame serves the tests that differ only in arguments, while the file-size
// test forks by hand because it must change the child before the game starts. In the refusal
// tests, a data folder that is absent afterwards is the proof that nothing was written there.
extern char** environ;

namespace {

TEST(Options, PlatformAndNetworkTakeTheirNamedValues) {
    const app::ParseResult defaults = app::ParseOptions({});
    EXPECT_EQ(defaults.options.platform, engine::Platform::Android);
    EXPECT_EQ(defaults.options.network, engine::NetworkMode::Auto);

    const app::ParseResult set = app::ParseOptions({"--platform", "ios", "--network=offline"});
    ASSERT_EQ(set.error, "");
    EXPECT_EQ(set.options.platform, engine::Platform::IOS);
    EXPECT_EQ(set.options.network, engine::NetworkMode::Offline);
    EXPECT_EQ(app::ParseOptions({"--platform=editor"}).options.platform, engine::Platform::Editor);
    EXPECT_EQ(app::ParseOptions({"--platform=desktop"}).options.platform,
              engine::Platform::Desktop);
    EXPECT_EQ(app::ParseOptions({"--network", "online"}).options.network,
              engine::NetworkMode::Online);
}

// Runs the game with `args`; returns its exit status and what it wrote on stderr.
std::pair<int, std::string> RunGame(const std::vector<std::string>& args) {
    int err[2];
    EXPECT_EQ(pipe(err), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, err[0]);
    // The strings are all in place before argv takes pointers into them: a later insert could
    // reallocate the vector and leave those pointers dangling.
    std::vector<std::string> storage{MC_GAME_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, MC_GAME_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop below, because read reports end
    // of file only once no process holds that end open.
    close(err[1]);
    std::string text;
    std::array<char, 512> buffer{};
    // Reading to the end comes before waitpid, so a game that writes more than the pipe holds
    // cannot block while the test waits for it to exit.
    for (ssize_t n; (n = read(err[0], buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, which no exit status can equal. With no newline in the
    // text, find returns npos and substr keeps all of it.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, text.find('\n'))};
}

TEST(Options, BadPlatformOrNetworkExitsTwoWithOneLineAndWritesNothing) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-options-" + std::to_string(getpid()));
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
    // Matching is case-sensitive, so "Android" is refused although "android" is a listed value. An
    // empty value after '=' counts as a wrong value, while an option with nothing after it counts
    // as a missing one and gets a different message.
    const Case cases[] = {
        {{"--platform", "windows"},
         "mischief-cat: --platform must be android, ios, editor or desktop"},
        {{"--platform=Android"},
         "mischief-cat: --platform must be android, ios, editor or desktop"},
        {{"--network", "maybe"}, "mischief-cat: --network must be auto, online or offline"},
        {{"--network="}, "mischief-cat: --network must be auto, online or offline"},
        {{"--network"}, "mischief-cat: --network needs a value (M)"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--frames", "1", "--data-dir", data.string()};
        // The case goes last so that a bare "--network" really is the final argument, with nothing
        // after it to be taken as its value.
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto [status, firstLine] = RunGame(args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(status, 2);
        EXPECT_EQ(firstLine.substr(0, std::string(c.line).size()), c.line);
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

// Settings that name the wrong kind of thing, or a frame time no run would end with, are bad
// settings too: exit 2 with one line before anything is written.
TEST(Options, BadFoldersAndFrameTimesExitTwoWithOneLineAndWriteNothing) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("mc-options-bad-" + std::to_string(getpid()));
    std::filesystem::create_directories(root);
    const std::string file = (root / "a-file").string();
    std::ofstream(file) << "not a folder";
    const std::string data = (root / "data").string();
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    // The folder is spoiled in three ways: a file in its place, a path that runs through a file,
    // and a 5000-character name, far beyond the 255 bytes that common file systems allow. 1e-320
    // is positive but below the smallest normal double, and it must get the same range message as
    // 0.00001, a tenth of the minimum.
    const Case cases[] = {
        {{"--data-dir", file}, "mischief-cat: --data-dir is not a folder: '" + file + "'"},
        {{"--data-dir", file + "/inside"}, "mischief-cat: --data-dir "},
        {{"--data-dir", (root / std::string(5000, 'd')).string()},
         "mischief-cat: --data-dir cannot be used: "},
        {{"--data-dir", data, "--fixed-dt", "1e-320"},
         "mischief-cat: --fixed-dt must be from 0.0001 to 1 second"},
        {{"--data-dir", data, "--fixed-dt", "0.00001"},
         "mischief-cat: --fixed-dt must be from 0.0001 to 1 second"},
        {{"--data-dir", data, "--log-file", (root / "missing" / "log.txt").string()},
         "mischief-cat: the folder for --log-file does not exist: '" + (root / "missing").string() +
             "'"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--headless", "--frames", "1"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto [status, firstLine] = RunGame(args);
        // The last argument tells the cases apart in a failure, since the first is "--data-dir" in
        // all of them.
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(status, 2);
        EXPECT_EQ(firstLine.substr(0, c.line.size()), c.line);
        EXPECT_FALSE(std::filesystem::exists(data));
        EXPECT_FALSE(std::filesystem::exists(root / "missing"));
        std::ifstream in(file);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "not a folder");
    }
    std::filesystem::remove_all(root);
}

// A data file named by mistake that never ends is read no further than a few MB, and a
// remote template named on the command line must be a file that can be read: both are bad
// settings (exit 2) and nothing is written.
TEST(Options, EndlessDataFilesAreRefusedQuickly) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-options-zero-" + std::to_string(getpid()));
    // RunGame returns only when the child's end of the pipe closes, so a reader without a size
    // limit would hang the test here rather than fail it.
    const auto sim = RunGame(
        {"--headless", "--frames", "1", "--data-dir", data.string(), "--sdk-sim", "/dev/zero"});
    EXPECT_EQ(sim.first, 2);
    EXPECT_EQ(sim.second, "mischief-cat: /dev/zero: is larger than 4 MB");
    EXPECT_FALSE(std::filesystem::exists(data));
    const auto remote = RunGame({"--headless", "--frames", "1", "--data-dir", data.string(),
                                 "--remote-config", "/dev/zero"});
    EXPECT_EQ(remote.first, 2);
    EXPECT_EQ(remote.second, "mischief-cat: --remote-config: cannot read '/dev/zero'");
    EXPECT_FALSE(std::filesystem::exists(data));
    std::filesystem::remove_all(data);
}

// A file-size limit fails the write that passes it; the game reports that like any failed
// write and goes on, instead of being killed by the limit's signal.
TEST(Options, AFileSizeLimitIsAFailedWriteNotADeath) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-options-fsize-" + std::to_string(getpid()));
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    // RunGame does not fit here: posix_spawn has no attribute for resource limits, so the limit is
    // set between fork and exec, and both it and the signal's default action carry over into the
    // game.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a shell's "ulimit -f" leaves it: a small limit and the signal's default action.
        const rlimit small{2000, 2000};
        // The limit of 2000 bytes applies to the size of regular files, not to what goes through a
        // pipe, so the game's messages still get out.
        setrlimit(RLIMIT_FSIZE, &small);
        signal(SIGXFSZ, SIG_DFL);
        dup2(err[1], STDERR_FILENO);
        dup2(err[1], STDOUT_FILENO);
        close(err[0]);
        const std::string dir = data.string();
        execl(MC_GAME_BINARY, MC_GAME_BINARY, "--headless", "--frames", "30", "--data-dir",
              dir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. _exit skips the exit handlers and buffered output copied
        // from the test process, and 127 then fails the status check below.
        _exit(127);
    }
    close(err[1]);
    std::string output;
    std::array<char, 512> buffer{};
    for (ssize_t n; (n = read(err[0], buffer.data(), buffer.size())) > 0;) {
        output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    // Status 0 alone would also fit a run in which no write met the limit, so the logged error is
    // needed as well.
    EXPECT_NE(output.find("[error]"), std::string::npos) << "a write failed and said so";
    std::filesystem::remove_all(data);
}

}  // namespace
