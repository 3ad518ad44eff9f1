// The mischief and story modes played from a fresh data folder by their scenario files, with
// the real house, physics, navigation and input: every task of the board done, the
// completion panel shown, exit code 0, and the analytics of each task logged in order; and
// the story lost to Granny's third catch of the cat, on into level 2.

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
    // Its scenario checks each catch, its punishment and the marker on the bar, then level 2
    // with both markers back at the start.
    EXPECT_NE(
        run.output.find("scenario: PASS story caught three times from a returning player's menu"),
        std::string::npos)
        << run.output;
}

}  // namespace
