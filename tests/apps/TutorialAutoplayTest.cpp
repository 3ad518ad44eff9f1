// The whole game from a first start: boot, privacy policy, tutorial and back to the menu,
// played with touches by its scenario file; the result is read back from the preference
// file and the files the service stand-ins left.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;
using Events = std::vector<std::string>;

bool Has(const Events& events, const std::string& name) {
    return std::find(events.begin(), events.end(), name) != events.end();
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

TEST_F(TutorialRun, AFirstStartAcceptsThePolicyAndPlaysTheTutorialBackToTheMenu) {
    const game_run::GameRun run =
        game_run::RunGameWith({"--headless", "--autoplay", "tutorial", "--data-dir", dir.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scenario: PASS tutorial from a first start"), std::string::npos)
        << run.output;
    {
        const engine::PreferenceStore prefs(dir.string());
        EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 1);
        EXPECT_EQ(prefs.GetInt("TutorialPlayed"), 1);
        EXPECT_EQ(prefs.GetInt("tutorialDone"), 1);
    }

    // What the services heard: the consent answer, the analytics of the start and of the
    // tutorial screen, and the same design events sent on by the GameAnalytics stand-in.
    std::ifstream consent(dir / "consent.json");
    const std::string answer((std::istreambuf_iterator<char>(consent)), {});
    EXPECT_NE(answer.find("\"Obtained\""), std::string::npos) << answer;
    const Events events = game_run::AnalyticsEvents(dir.string());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), "level_start");
    for (const char* name :
         {"GD_Other_Internet_Available", "GD_SCREEN_Tutorial", "ad_impression"}) {
        EXPECT_TRUE(Has(events, name)) << name;
    }
    const Events sent = game_run::SentGameAnalyticsEvents(dir.string());
    EXPECT_TRUE(Has(sent, "GD_Other_Internet_Available"));
    EXPECT_TRUE(Has(sent, "GD_SCREEN_Tutorial"));

    // A first start needs a folder of its own: a used one is refused and left as it was.
    const auto before = fs::last_write_time(dir / engine::PreferenceStore::kFileName);
    const game_run::GameRun again =
        game_run::RunGameWith({"--headless", "--autoplay", "tutorial", "--data-dir", dir.string()});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.output.find("the scenario needs an empty --data-dir"), std::string::npos)
        << again.output;
    EXPECT_EQ(fs::last_write_time(dir / engine::PreferenceStore::kFileName), before);
}

TEST_F(TutorialRun, AnUnknownModeIsRefusedBeforeAnythingIsWritten) {
    EXPECT_EQ(
        game_run::RunGameWith({"--headless", "--autoplay", "naps", "--data-dir", dir.string()})
            .status,
        2);
    EXPECT_TRUE(fs::is_empty(dir));
}

}  // namespace
