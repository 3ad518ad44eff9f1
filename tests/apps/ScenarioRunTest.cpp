// The scenario runner's own report: a step that does not happen fails the run with a line
// that says what was seen instead, and leaves a picture of that frame beside the data folder.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "GameRun.h"

namespace {

namespace fs = std::filesystem;

class ScenarioRun : public ::testing::Test {
protected:
    ScenarioRun() {
        folder = fs::temp_directory_path() / ("mc-scenario-run-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~ScenarioRun() override { fs::remove_all(folder); }

    game_run::GameRun Play(const std::string& steps, const std::string& player = "returning") {
        const fs::path file = folder / "run.json";
        std::ofstream(file) << R"({"name": "short", "player": ")" << player << R"(", "steps": [)"
                            << steps << "]}";
        return game_run::RunGameWith(
            {"--headless", "--scenario", file.string(), "--data-dir", (folder / "data").string()});
    }
    fs::path folder;
};

TEST_F(ScenarioRun, APassingRunSaysSoWithItsStepCount) {
    const game_run::GameRun run = Play(R"({"do": "tap", "on": "Consent", "timeout": 10},
                                          {"do": "wait_until", "that": {"pressable": "PLAY"}})");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scenario: step 1/2 tap Consent"), std::string::npos);
    EXPECT_NE(run.output.find("scenario: PASS short (2 steps, "), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(folder / "data-failed.png"));
}

TEST_F(ScenarioRun, AFailingStepSaysWhatWasSeenAndLeavesAPictureOfIt) {
    // At a first start the consent form covers the privacy policy until it is answered.
    const game_run::GameRun run = Play(R"({"do": "tap", "on": "ACCEPT", "timeout": 3})", "new");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("scenario: FAIL step 1 (tap): after 3 s: 'ACCEPT' is covered by "
                              "the consent form"),
              std::string::npos)
        << run.output;
    EXPECT_TRUE(fs::exists(folder / "data-failed.png"));
}

TEST_F(ScenarioRun, AnExpectationThatDoesNotHoldFailsAtOnce) {
    const game_run::GameRun run =
        Play(R"({"do": "expect", "that": {"any": [{"scene": "Tutorial"}, {"holding": "Ball"}]}})");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("scenario: FAIL step 1 (expect): not "
                              R"({"any":[{"scene":"Tutorial"},{"holding":"Ball"}]}: )"
                              "the scene is 'Boot'; the cat holds nothing"),
              std::string::npos)
        << run.output;
}

TEST_F(ScenarioRun, AScreenshotEndsTheRunAtItsTimeAndAStepCanLeaveTheInterfaceOut) {
    // The returning player's menu: a picture of it, and one of the house under it alone.
    const game_run::GameRun steps = Play(R"({"do": "tap", "on": "Consent", "timeout": 10},
        {"do": "wait_until", "that": {"pressable": "PLAY"}},
        {"do": "screenshot", "file": "menu.png"},
        {"do": "screenshot", "file": "house.png", "interface": false})");
    ASSERT_EQ(steps.status, 0) << steps.output;
    ASSERT_TRUE(fs::exists(folder / "menu.png"));
    ASSERT_TRUE(fs::exists(folder / "house.png"));
    EXPECT_NE(fs::file_size(folder / "menu.png"), fs::file_size(folder / "house.png"))
        << "the menu's backdrop covers the house only with the interface";

    // --screenshot stops a play-through at its time with the picture, short of its end.
    const fs::path shot = folder / "at-one-second.png";
    const game_run::GameRun timed = game_run::RunGameWith(
        {"--headless", "--autoplay", "mischief", "--screenshot", shot.string(), "--at", "1"});
    EXPECT_EQ(timed.status, 0) << timed.output;
    EXPECT_TRUE(fs::exists(shot));
    EXPECT_NE(timed.output.find("mischief-cat: wrote " + shot.string()), std::string::npos)
        << timed.output;
    EXPECT_EQ(timed.output.find("scenario: PASS"), std::string::npos) << timed.output;
}

}  // namespace
