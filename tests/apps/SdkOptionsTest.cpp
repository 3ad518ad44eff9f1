// The outside services' data files as the game starts: a damaged simulation file stops the
// start before anything is written; a damaged remote-config template is reported and the
// game runs on.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Options.h"

extern char** environ;

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

GameRun RunGameWith(std::vector<std::string> args) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), MC_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    EXPECT_EQ(posix_spawn(&pid, MC_GAME_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    GameRun run;
    std::array<char, 512> buffer{};
    for (ssize_t n; (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        run.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(out[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(SdkOptions, SimulationAndTemplateFilesAreCheckedAtStart) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("mc-sdk-options-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    const std::string badSim = (base / "sim.json").string();
    const std::string badTemplate = (base / "remote.json").string();
    std::ofstream(badSim) << R"({"max": {"initLatency": "soon"}})";
    std::ofstream(badTemplate)
        << R"({"parameters": {"isAdsOn": {"defaultValue": {"value": true}}}})";
    const std::string data = (base / "data").string();
    const std::vector<std::string> common{"--headless", "--frames", "3", "--data-dir", data};

    auto args = common;
    args.insert(args.end(), {"--sdk-sim", badSim});
    GameRun run = RunGameWith(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "mischief-cat: " + badSim +
                              ": at /max/initLatency: expected a number (got \"soon\")\n");
    EXPECT_FALSE(std::filesystem::exists(data));

    args = common;
    args.insert(args.end(), {"--sdk-sim", (base / "missing.json").string()});
    EXPECT_EQ(RunGameWith(args).status, 2);
    EXPECT_FALSE(std::filesystem::exists(data));

    args = common;
    args.insert(args.end(), {"--remote-config", badTemplate});
    run = RunGameWith(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(
        run.output.find("Remote config template not used, the defaults apply: " + badTemplate +
                        ": at /parameters/isAdsOn/defaultValue/value: expected a text value"),
        std::string::npos)
        << run.output;

    EXPECT_NE(app::Usage().find("--sdk-sim FILE"), std::string::npos);
    EXPECT_NE(app::Usage().find("--remote-config FILE"), std::string::npos);
    std::filesystem::remove_all(base);
}

}  // namespace
