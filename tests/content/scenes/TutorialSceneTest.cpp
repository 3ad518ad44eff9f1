/*
 * Runs the Tutorial scene through a SceneFixture and checks its step data, the graphics level it
 * applies, a restart from the pause panel and the way back to the menu. The test class starts the
 * scene in its constructor and steps it twice, so a test body begins with the scene already up.
 * Tests then tap controls by object name and read the panels or the manager.
 */
#include <gtest/gtest.h>

#include "Network.h"
#include "SceneFixture.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/ui/RectTransform.h"
#include "settings/PrefKeys.h"
#include "tutorial/TutorialManager.h"

using namespace engine;

namespace {

class TutorialSceneTest : public ::testing::Test {
protected:
    TutorialSceneTest() {
        f.Start(Scenes().GetBuildIndexByName("Tutorial"));
        f.Step(2);
    }
    // Looked up anew on each call, because a reference kept across a restart would still point at
    // the earlier scene's manager.
    TutorialManager& Tutorial() { return f.Part<TutorialManager>("TutorialManager"); }

    scene_test::SceneFixture f;
};

TEST_F(TutorialSceneTest, EveryStepHasARealControlAndEveryMessageItShowsIsWritten) {
    EXPECT_EQ(f.log().CountAtLeast(LogLevel::Error), 0);
    TutorialManager& tutorial = Tutorial();
    // Four steps are the least that let the loop reach both cases with a secondary message, steps
    // 2 and 3.
    ASSERT_GE(tutorial.tutorialSteps.size(), 4u);
    const auto& messages = tutorial.tutorialMessages;
    for (std::size_t s = 0; s < tutorial.tutorialSteps.size(); ++s) {
        ASSERT_TRUE(tutorial.tutorialSteps[s]) << "step " << s;
        EXPECT_NE(tutorial.tutorialSteps[s]->GetComponent<RectTransform>(), nullptr) << s;
        // Two panel messages for steps 0 to 2, one from then on; the hint line takes entry s.
        std::vector<std::size_t> used = {2 * s, s};
        // Step 2 uses entries 4, 2 and 5, and step 3 uses 6 and 3, so four steps need at least
        // seven messages.
        if (s <= 2) used.push_back(2 * s + 1);
        for (std::size_t i : used) {
            ASSERT_LT(i, messages.size()) << "step " << s;
            EXPECT_FALSE(messages[i].empty()) << "step " << s << " entry " << i;
        }
        if (s == 2 || s == 3) {
            ASSERT_LT(s, tutorial.secondaryMessages.size());
            EXPECT_FALSE(tutorial.secondaryMessages[s].empty()) << s;
        }
    }
    EXPECT_TRUE(f.Shown("StartPanel"));
}

// The tutorial has no settings menu, but a level chosen in the menu's settings holds in it.
TEST_F(TutorialSceneTest, IsDrawnAtTheGraphicsLevelChosenInTheSettings) {
    for (const int chosen : {0, 1}) {
        // Level 2 is neither of the chosen ones, so the check can pass only if starting the scene
        // applies the stored preference.
        engine::QualitySettings::SetQualityLevel(2);
        PrefKeys::Set(PrefKeys::GraphicsQuality, chosen);
        f.Start(Scenes().GetBuildIndexByName("Tutorial"));
        f.Step(2);
        EXPECT_EQ(scene_test::QualityLevel(), chosen);
    }
}

TEST_F(TutorialSceneTest, RestartingFromThePausePanelBringsAFreshTutorialWithTimeRunning) {
    f.Tap("StartButton");
    f.Tap("NextButton");  // the first step's two messages
    f.Tap("NextButton");
    ASSERT_FALSE(f.Shown("MessagePanel"));
    f.Tap("PauseButton");
    ASSERT_TRUE(f.Shown("PausePanel"));
    ASSERT_EQ(Time::timeScale(), 0.0f);
    // Kept only to compare addresses; it must not be dereferenced once the restart has replaced
    // the scene.
    const TutorialManager* before = &Tutorial();
    f.Tap("PauseRestartButton");
    f.Step(2);
    EXPECT_EQ(f.activeName(), "Tutorial");
    EXPECT_NE(&Tutorial(), before);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(f.Shown("StartPanel"));
    EXPECT_FALSE(f.Shown("PausePanel"));
}

TEST_F(TutorialSceneTest, TheCompletionPanelLeadsBackToTheMenu) {
    // The panel is switched on directly, which spares playing through the steps; only its button
    // is under test.
    f.Find("TutorialCompletePanel")->SetActive(true);
    f.Step();
    f.Tap("MenuButton");
    EXPECT_TRUE(f.StepUntil([&] { return f.activeName() == "StoryModeScene"; }, 10.0));
}

}  // namespace
