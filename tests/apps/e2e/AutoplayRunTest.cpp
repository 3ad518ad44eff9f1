// The mischief mode played from a fresh data folder by the scripted player, with the real
// house, physics, navigation and input: every prank of the board done, the completion panel
// shown, exit code 0.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

GameRun RunGame(std::vector<std::string> args) {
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

TEST(AutoplayRun, MischiefIsPlayedToTheCompletionPanel) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-autoplay-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const GameRun run = RunGame({"--headless", "--scene", "MischiefMode", "--autoplay", "mischief",
                                 "--data-dir", data.string()});
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: objective panel closed"), std::string::npos);
    for (int task = 1; task <= 6; ++task) {
        EXPECT_NE(run.output.find("autoplay: [" + std::to_string(task) + "/6] done in "),
                  std::string::npos)
            << "task " << task;
    }
    EXPECT_NE(run.output.find("autoplay: mischief complete: 6/6 tasks in "), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("FAILED"), std::string::npos);
}

}  // namespace
