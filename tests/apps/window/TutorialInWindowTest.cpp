// A first start of the game in a real window on a virtual X display: the privacy policy is
// accepted, the tutorial played to its end and the menu reached by a pointer and a keyboard
// that go through the X server, as a person's would (the mouse acts as a finger; the walk to
// the box is on the forward key). The run is judged by
// what the player saw (the panels and hints in order) and what the game stored: the consent
// given on the consent form's dialog, the accepted policy and the finished tutorial in the
// preference file, and the analytics stand-ins' files.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/prefs/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    const std::string folders = path != nullptr ? path : "";
    for (std::size_t start = 0; start < folders.size();) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool Has(const std::vector<std::string>& events, const std::string& name) {
    return std::find(events.begin(), events.end(), name) != events.end();
}

class TutorialInWindow : public ::testing::Test {
protected:
    TutorialInWindow() {
        data = fs::temp_directory_path() / ("mc-window-" + std::to_string(getpid()));
        fs::remove_all(data);
    }
    ~TutorialInWindow() override { fs::remove_all(data); }
    fs::path data;
};

TEST_F(TutorialInWindow, ThePointerAcceptsThePolicyPlaysTheTutorialAndGoesToTheMenu) {
    // xvfb-run -a tries further display numbers when another program took the one it picked.
    const game_run::GameRun run =
        game_run::RunCommand({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", MC_GAME_BINARY,
                              "--window", "800x450", "--audio", "off", "--autoplay", "tutorial",
                              "--autoplay-input", "x11", "--data-dir", data.string()});
    ASSERT_EQ(run.status, 0) << run.output;

    // What the player saw, in this order.
    const std::vector<std::string> seen = {
        "scenario: step 1/32 tap Consent -- the consent form comes first",
        "scenario: step 2/32 tap ACCEPT -- the privacy policy",
        "scenario: step 4/32 tap Start",
        "scenario: step 7/32 tap Stick Zone -- walk: a finger on the stick",
        "scenario: step 14/32 tap Tear Button",
        "scenario: step 18/32 tap Pick Up Button",
        "scenario: step 22/32 throw",
        "scenario: step 27/32 tap Hide",
        "[info] Cat is hiding in Box 1",
        "scenario: step 31/32 tap Back to menu",
        "scenario: PASS tutorial from a first start (32 steps, ",
    };
    std::size_t from = 0;
    for (const std::string& line : seen) {
        const std::size_t at = run.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n"
                                         << run.output;
        from = at + line.size();
    }

    // What the game stored.
    {
        const engine::PreferenceStore prefs(data.string());
        EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 1);
        EXPECT_EQ(prefs.GetInt("TutorialPlayed"), 1);
        EXPECT_EQ(prefs.GetInt("tutorialDone"), 1);
    }
    // The dialog waits for a click: a stored answer means the click reached it.
    std::ifstream consent(data / "consent.json");
    const std::string answer((std::istreambuf_iterator<char>(consent)), {});
    EXPECT_NE(answer.find("\"Obtained\""), std::string::npos) << answer;
    const std::vector<std::string> events = game_run::AnalyticsEvents(data.string());
    EXPECT_TRUE(Has(events, "GD_Other_Internet_Available"));
    EXPECT_TRUE(Has(events, "GD_SCREEN_Tutorial"));
    // GameAnalytics keeps its queue in its store and sends a batch every few seconds; the
    // tutorial's screen went out in one of them.
    EXPECT_TRUE(fs::exists(data / "ga_events.sqlite"));
    EXPECT_TRUE(Has(game_run::SentGameAnalyticsEvents(data.string()), "GD_SCREEN_Tutorial"));
}

}  // namespace

int main(int argc, char** argv) {
    if (!OnPath("xvfb-run")) {
        std::printf("skipped: xvfb-run is not installed\n");
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
