#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Harness.h"
#include "content/HouseLayout.h"
#include "content/SoundService.h"
#include "content/UiKit.h"
#include "content/mischief/MischiefCutscenes.h"
#include "content/mischief/MischiefUi.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefTaskBoard.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "settings/AudioManager.h"

using namespace engine;
namespace mischief = content::mischief;

namespace {

content::HouseLayout House() {
    const char* dir = std::getenv("MC_SOURCE_DIR");
    const std::string root = dir != nullptr ? dir : ".";
    content::LoadResult loaded = content::LoadHouseLayout(root + "/assets/house.json");
    EXPECT_TRUE(loaded.layout.has_value()) << loaded.error;
    return loaded.layout.value_or(content::HouseLayout{});
}

// The mischief scene's manager with its screens and opening cutscenes.
class MischiefScreensTest : public ::testing::Test {
protected:
    MischiefScreensTest() {
        h.Build([&](Scene& s) {
            manager = &s.CreateObject("MischiefGameplay").AddComponent<MischiefGameplay>();
            screens = mischief::BuildMischiefUi(s, *manager);
            cutscenes = mischief::BuildMischiefCutscenes(s, *manager, House());
            SceneObject& crate = s.CreateObject("Crate");
            box = &crate.AddComponent<HidingBox>();
            boxButtons = mischief::AddBoxButtons(s, screens, *box);
        });
        h.Step();
    }
    std::string Row(std::size_t r) const { return screens.board->taskTexts[r]->text; }

    testing_support::Harness h;
    MischiefGameplay* manager = nullptr;
    mischief::MischiefUi screens;
    std::vector<Ref<SceneObject>> cutscenes;
    HidingBox* box = nullptr;
    mischief::BoxButtons boxButtons;
};

TEST_F(MischiefScreensTest, TheBoardListsTheSixPranksInTheOrderTheRulesCountThem) {
    const std::vector<std::string> expected{"Break 3 vases",
                                            "Tear 3 cushions",
                                            "Break 3 plates",
                                            "Tear the curtain",
                                            "Hide in a box while Granny chases you",
                                            "Tear the coat"};
    ASSERT_EQ(screens.board->tasks.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(screens.board->tasks[i].taskText, expected[i]);
    }
    // The board is part of the heads-up display: it first runs when play begins.
    manager->SkipAllCutscenes();
    h.Step();
    EXPECT_EQ(Row(0), "Break 3 vases");
    EXPECT_EQ(screens.board->secondaryTaskText->text, "Break 3 vases");
}

TEST_F(MischiefScreensTest, TwoCaptionedFlightsPlayBeforeTheHeadsUpDisplayAppears) {
    ASSERT_EQ(cutscenes.size(), 2u);
    EXPECT_FALSE(screens.hud->activeSelf());
    EXPECT_TRUE(cutscenes[0]->activeSelf());
    h.Advance(1.0);
    EXPECT_EQ(PlayableDirector::ActiveCaption(),
              "Granny's house. Spotless, quiet, and far too tidy.");
    Camera* active = Camera::Active();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(active->transform().IsChildOf(cutscenes[0]->transform()));
    const Vector3 before = active->transform().position();
    h.Advance(1.0);
    EXPECT_GT(Distance(before, active->transform().position()), 0.3f);

    h.Advance(6.5);
    EXPECT_TRUE(cutscenes[1]->activeSelf());
    EXPECT_NE(PlayableDirector::ActiveCaption().find("breakable"), std::string::npos)
        << PlayableDirector::ActiveCaption();
    h.Advance(7.0);
    EXPECT_FALSE(cutscenes[1]->activeSelf());
    EXPECT_TRUE(screens.hud->activeSelf());
    EXPECT_TRUE(screens.objectivePanel->activeSelf());
}

TEST_F(MischiefScreensTest, TheSkipButtonHandsOverAtOnce) {
    Button* skip = cutscenes[0]->GetComponentInChildren<Button>();
    ASSERT_NE(skip, nullptr);
    skip->onClick.Invoke();
    EXPECT_FALSE(cutscenes[0]->activeSelf());
    EXPECT_TRUE(screens.hud->activeSelf());
}

TEST_F(MischiefScreensTest, TheButtonsReachTheManagerTheBoardAndTheBox) {
    manager->SkipAllCutscenes();
    h.Step();
    screens.objectiveOkButton->onClick.Invoke();
    EXPECT_FALSE(screens.objectivePanel->activeSelf());

    screens.tasksCloseButton->onClick.Invoke();
    EXPECT_FALSE(screens.boardPanel->activeSelf());
    EXPECT_TRUE(screens.tasksOpenButton->sceneObject().activeSelf());
    screens.tasksOpenButton->onClick.Invoke();
    EXPECT_TRUE(screens.boardPanel->activeSelf());

    screens.pauseButton->onClick.Invoke();
    EXPECT_TRUE(screens.pausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    screens.resumeButton->onClick.Invoke();
    EXPECT_EQ(Time::timeScale(), 1.0f);

    ASSERT_TRUE(screens.board->isAnimating);
    screens.currentTaskButton->onClick.Invoke();
    EXPECT_FALSE(screens.board->isAnimating);

    for (int row : {0, 1, 2, 0, 1, 2}) screens.board->CompleteTask(row);
    EXPECT_TRUE(screens.completePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    screens.completeCloseButton->onClick.Invoke();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(screens.completePanel->activeSelf());

    EXPECT_EQ(box->hideButton.get(), &boxButtons.hide->sceneObject());
    EXPECT_EQ(boxButtons.hide->onClick.listenerName(0), "EnterHiding");
    EXPECT_EQ(boxButtons.comeOut->onClick.listenerName(0), "ExitHiding");
}

// The scene's sound service with its settings toggles beside the mischief screens.
TEST(MischiefSound, TheMusicToggleSwitchesTheGameplayMusicAndTheControlsClick) {
    testing_support::Harness h;
    auto backend = std::make_unique<NullAudioBackend>();
    NullAudioBackend& heard = *backend;
    h.engine().AddService<AudioSystem>(std::move(backend));
    MischiefGameplay* manager = nullptr;
    Toggle* music = nullptr;
    h.Build([&](Scene& s) {
        manager = &s.CreateObject("MischiefGameplay").AddComponent<MischiefGameplay>();
        mischief::BuildMischiefUi(s, *manager);
        mischief::BuildMischiefAudio(s, *manager, content::GameSounds());
        SceneObject& settings = content::ui::MakeCanvas(s, "Settings", 50);
        content::SettingsControls controls;
        music =
            &content::ui::MakeToggle(s, settings, "Music", "Music", Vector2(0.5f), Vector2(0.0f));
        controls.music = music;
        controls.sound = &content::ui::MakeToggle(s, settings, "Sound", "Sound", Vector2(0.5f),
                                                  Vector2(0.0f, -120.0f));
        controls.haptics = &content::ui::MakeToggle(s, settings, "Haptics", "Haptics",
                                                    Vector2(0.5f), Vector2(0.0f, -240.0f));
        content::BuildSoundService(s, controls);
    });
    h.Step();
    ASSERT_TRUE(manager->GameplayBGM->activeSelf());

    music->SetIsOn(false);
    EXPECT_FALSE(manager->GameplayBGM->activeSelf());
    music->SetIsOn(true);
    EXPECT_TRUE(manager->GameplayBGM->activeSelf());

    heard.Clear();
    manager->PauseOn();
    manager->PauseOff();
    int clicks = 0;
    for (const auto& r : heard.played()) clicks += r.clip == "ButtonClick" ? 1 : 0;
    EXPECT_EQ(clicks, 2);
}

}  // namespace
