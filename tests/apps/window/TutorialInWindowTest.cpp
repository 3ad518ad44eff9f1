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
        "autoplay: touches and keys go through the X display as its pointer and keyboard",
        "autoplay: scene: Boot",
        "autoplay: panel: Privacy Policy",
        "autoplay: scene: Tutorial",
        "autoplay: hint: Press Start to begin.",
        "autoplay: panel: Walk with the stick: press the lower left of the screen and push up "
        "(or hold W).",
        "autoplay: hint: Walk up to the coffee table.",
        "autoplay: panel: Find the blue pot on the coffee table.",
        "autoplay: hint: Find the blue pot on the coffee table.",
        "autoplay: hint: Look at the cushion on the floor and press Tear [R].",
        "autoplay: hint: Look at the pot and press Pick up [E].",
        "autoplay: panel: Now throw it: tap the right half of the screen (or click) where it "
        "should fly.",
        "autoplay: panel: Granny hears everything. Walk to the box and press Hide [H].",
        "autoplay: hint: Granny hears everything. Walk to the box and press Hide [H].",
        "[info] Cat is hiding in Box 1",
        "autoplay: hint: Tutorial Completed!",
        "autoplay: the tutorial is complete and stored",
        "autoplay: scene: StoryModeScene",
        "autoplay: back at the menu",
    };
    std::size_t from = 0;
    for (const std::string& line : seen) {
        const std::size_t at = run.output.find(line + "\n", from);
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
