// The platform and network settings of the command line, parsed and as the game exits.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Options.h"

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
    std::vector<std::string> storage{MC_GAME_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, MC_GAME_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(err[1]);
    std::string text;
    std::array<char, 512> buffer{};
    for (ssize_t n; (n = read(err[0], buffer.data(), buffer.size())) > 0;) {
        text.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(err[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.substr(0, text.find('\n'))};
}

TEST(Options, BadPlatformOrNetworkExitsTwoWithOneLineAndWritesNothing) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-options-" + std::to_string(getpid()));
    struct Case {
        std::vector<std::string> args;
        const char* line;
    };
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
        args.insert(args.end(), c.args.begin(), c.args.end());
        const auto [status, firstLine] = RunGame(args);
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(status, 2);
        EXPECT_EQ(firstLine.substr(0, std::string(c.line).size()), c.line);
        EXPECT_FALSE(std::filesystem::exists(data));
    }
}

}  // namespace
