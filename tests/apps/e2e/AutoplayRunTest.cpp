// The mischief and story modes played from a fresh data folder by the scripted player, with
// the real house, physics, navigation and input: every task of the board done, the
// completion panel shown, exit code 0, and the analytics of each task logged in order.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"

namespace {

using game_run::GameRun;
using Events = std::vector<std::string>;

TEST(AutoplayRun, MischiefIsPlayedToTheCompletionPanel) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-autoplay-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const GameRun run = game_run::RunGameWith(
        {"--headless", "--autoplay", "mischief", "--data-dir", data.string()});
    Events tasks;
    for (const std::string& name : game_run::AnalyticsEvents(data.string())) {
        if (name.ends_with("_TaskCompleted")) tasks.push_back(name);
    }
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.output;
    // Its scenario plays the board in its order from a returning player's menu. The last
    // three tasks share their event name.
    EXPECT_EQ(
        tasks,
        (Events{"GD_Other_VaseBreak_TaskCompleted", "GD_Other_TearCushions_TaskCompleted",
                "GD_Other_BreakPlates_TaskCompleted", "GD_Other_CurtainTeared_TaskCompleted",
                "GD_Other_CurtainTeared_TaskCompleted", "GD_Other_CurtainTeared_TaskCompleted"}));
    EXPECT_NE(run.output.find("scenario: PASS mischief from a returning player's menu"),
              std::string::npos)
        << run.output;
}

TEST(AutoplayRun, StoryIsPlayedFromTheMenuToTheCompletionPanel) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-story-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const GameRun run =
        game_run::RunGameWith({"--headless", "--autoplay", "story", "--data-dir", data.string()});
    Events errands;
    for (const std::string& name : game_run::AnalyticsEvents(data.string())) {
        if (name.rfind("GD_Other_", 0) == 0 && name.ends_with("_Done")) errands.push_back(name);
    }
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.output;
    // Its scenario plays from a returning player's menu, where the ads and analytics run.
    EXPECT_EQ(errands, (Events{"GD_Other_BabyDroppedInBed_Done", "GD_Other_TakingMilkToBaby_Done",
                               "GD_Other_BabyGotMilk_Done"}));
    EXPECT_NE(run.output.find("scenario: PASS story from a returning player's menu"),
              std::string::npos)
        << run.output;
}

TEST(AutoplayRun, StoryCaughtThreeTimesEndsTheLevelAndTheNextBeginsFresh) {
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("mc-caught-" + std::to_string(getpid()));
    std::filesystem::remove_all(data);
    const GameRun run = game_run::RunGameWith(
        {"--headless", "--autoplay", "story-caught", "--data-dir", data.string()});
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay:   caught 3 time(s)"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("autoplay: story-caught complete: caught 3 times, level 2 began"),
              std::string::npos)
        << run.output;
    // Level 2 shows its own things about the house; level 1's unbroken ones are put away.
    EXPECT_NE(run.output.find(" s of game time, showing its 3 own objects with level 1's "),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("FAILED"), std::string::npos);
}

}  // namespace
