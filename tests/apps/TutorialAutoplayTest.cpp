// The whole game from a first start: boot, privacy policy, tutorial, played with touches by
// the scripted player; the result is read back from the preference file the game left.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int RunGame(const std::vector<std::string>& args) {
    std::vector<std::string> storage{MC_GAME_BINARY};
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, MC_GAME_BINARY, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class TutorialRun : public ::testing::Test {
protected:
    TutorialRun() {
        dir = fs::temp_directory_path() /
              ("mc-tutorial-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~TutorialRun() override { fs::remove_all(dir); }
    fs::path dir;
};

TEST_F(TutorialRun, AFirstStartAcceptsThePolicyAndPlaysTheTutorialToTheEnd) {
    ASSERT_EQ(RunGame({"--headless", "--autoplay", "tutorial", "--data-dir", dir.string()}), 0);
    {
        const engine::PreferenceStore prefs(dir.string());
        EXPECT_EQ(prefs.GetInt("TutorialPlayed"), 1);
        EXPECT_EQ(prefs.GetInt("tutorialDone"), 1);
    }

    // A returning player goes to the menu instead: the script says it cannot finish.
    EXPECT_EQ(RunGame({"--headless", "--autoplay", "tutorial", "--data-dir", dir.string()}), 1);
}

TEST_F(TutorialRun, AnUnknownModeIsRefusedBeforeAnythingIsWritten) {
    EXPECT_EQ(RunGame({"--headless", "--autoplay", "naps", "--data-dir", dir.string()}), 2);
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
