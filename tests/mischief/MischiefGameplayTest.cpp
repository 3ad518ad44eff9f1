/*
 * Runs the scene's flow manager through its cutscenes, pausing, skipping and the small interface
 * controls. Make builds the manager with all its targets and steps one frame, after which the
 * first cutscene, or the cat when there are none, is on screen. Showing folds the active flags
 * into one string, so a single comparison also catches a cutscene left on or a cat shown too
 * early. Settings in PlayerPrefs are written before the call that is expected to read them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "RecordingAds.h"
#include "mischief/MischiefGameplay.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Time.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Selectable.h"

using namespace engine;

namespace {

// The mischief scene's flow objects: the cutscenes (the first carries a sound the scene
// starts muted), the cat and its controls, and the panels and buttons' targets.
class FlowTest : public ::testing::Test {
protected:
    // Makes one cutscene for each duration, and an empty list makes none. Every other member of
    // the fixture is null until this has run.
    void Make(std::vector<float> durations, bool withAds = false) {
        h.Build([&](Scene& s) {
            manager = &s.CreateObject("MischiefGameplay").AddComponent<MischiefGameplay>();
            for (std::size_t i = 0; i < durations.size(); ++i) {
                SceneObject& c = s.CreateObject("Cutscene" + std::to_string(i));
                // Starts inactive, so that a cutscene seen active was switched on by the manager.
                c.SetActive(false);
                manager->cutscenes.emplace_back(&c);
            }
            // Without durations there is no first cutscene to hang the sound on, and sound stays
            // null.
            if (!durations.empty()) {
                SceneObject& voice = s.CreateObject("Voice", &manager->cutscenes[0]->transform());
                sound = &voice.AddComponent<AudioSource>();
                sound->playOnAwake = false;
                sound->SetMute(true);
            }
            manager->cutsceneDurations = durations;
            // The null in the middle makes the manager step over an empty slot when it switches
            // these objects. The controls stay at index 2, where the tests read them.
            manager->playerObjects = {&s.CreateObject("Cat"), nullptr, &s.CreateObject("Controls")};
            // The tests tell the two skies apart by these names alone.
            manager->cutsceneSkybox.name = "Dusk";
            manager->gameplaySkybox.name = "Day";
            particles = &s.CreateObject("Fireflies");
            particles->SetActive(false);
            manager->cutsceneParticles = particles;
            manager->PausePanel = &s.CreateObject("PausePanel");
            manager->MeowSound = &s.CreateObject("Meow");
            manager->MeowSound->SetActive(false);
            manager->TaskbarShow = &s.CreateObject("TaskbarOpen");
            manager->TaskbarHide = &s.CreateObject("TaskbarClosed");
            manager->ObjectivePanel = &s.CreateObject("Objective");
            manager->GameplayBGM = &s.CreateObject("Music");
            manager->fpc = &manager->playerObjects[0]->AddComponent<FirstPersonController>();
            slider = &s.CreateObject("LookSpeed").AddComponent<Slider>();
            // Leaves room for the 2.5 that a later test sets on the slider.
            slider->SetMaxValue(3.0f);
            manager->playerRotationS = slider;
            if (withAds) ads = &s.CreateObject("Ads").AddComponent<testing_support::RecordingAds>();
        });
        h.Step();
    }
    // "0", "1" for the cutscene on screen, "play" once the cat is shown and none is.
    std::string Showing() const {
        std::string out;
        // Two cutscenes active at once would give "01", which no test expects.
        for (std::size_t i = 0; i < manager->cutscenes.size(); ++i) {
            if (manager->cutscenes[i]->activeSelf()) out += std::to_string(i);
        }
        if (manager->playerObjects[0]->activeSelf()) out += "play";
        return out;
    }

    testing_support::Harness h;
    MischiefGameplay* manager = nullptr;
    SceneObject* particles = nullptr;
    AudioSource* sound = nullptr;
    Slider* slider = nullptr;
    testing_support::RecordingAds* ads = nullptr;
};

TEST_F(FlowTest, TheCutscenesPlayInTurnThenTheCatGetsTheGameplaySky) {
    Make({1.0f, 2.0f}, /*withAds=*/true);
    EXPECT_EQ(Showing(), "0");
    EXPECT_FALSE(manager->playerObjects[2]->activeSelf());
    EXPECT_EQ(RenderSettings::skybox().name, "Dusk");
    EXPECT_TRUE(particles->activeSelf());
    EXPECT_EQ(ads->banners, std::vector<std::string>{"GamePLayMischive"});

    // The extra 0.05 s carries the clock past the end of the first cutscene instead of stopping on
    // it. The next 2 s bring the total to 3.05 s, just past the 3 s that both last.
    h.Advance(1.05);
    EXPECT_EQ(Showing(), "1");
    h.Advance(2.0);
    EXPECT_EQ(Showing(), "play");
    EXPECT_TRUE(manager->playerObjects[2]->activeSelf());
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
    EXPECT_FALSE(particles->activeSelf());
    // One past the last of the two cutscenes, which marks the chain as played to its end.
    EXPECT_EQ(manager->currentCutsceneIndex, 2);
    // The banner is asked for once at the start and not again when play begins.
    EXPECT_EQ(ads->banners.size(), 1u);
}

TEST_F(FlowTest, WithNoCutscenesTheCatPlaysInTheFirstFrame) {
    Make({});
    EXPECT_EQ(Showing(), "play");
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
}

TEST_F(FlowTest, PausingHoldsTheCutsceneAndResumingLetsItsTimeRunOn) {
    Make({1.0f, 2.0f});
    h.Advance(0.5);
    manager->PauseOn();
    EXPECT_TRUE(manager->PausePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Far longer than the cutscene, but at time scale 0 none of it counts towards its 1 s.
    h.Advance(5.0);
    EXPECT_EQ(Showing(), "0");
    manager->PauseOff();
    EXPECT_FALSE(manager->PausePanel->activeSelf());
    // 0.5 s before the pause and 0.4 s after it make 0.9 s, so the first cutscene is still up.
    // Another 0.2 s makes 1.1 s and brings the second.
    h.Advance(0.4);
    EXPECT_EQ(Showing(), "0");
    h.Advance(0.2);
    EXPECT_EQ(Showing(), "1");
}

TEST_F(FlowTest, SkippingHandsOverAtOnceAndSkippingAgainDoesNoHarm) {
    Make({1.0f, 2.0f});
    manager->SkipAllCutscenes();
    EXPECT_EQ(Showing(), "play");
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
    h.Advance(4.0);  // the stopped timer never brings a cutscene back
    EXPECT_EQ(Showing(), "play");
    // Skipping leaves the index where it was, unlike playing to the end, which leaves it at 2.
    EXPECT_EQ(manager->currentCutsceneIndex, 0);
    manager->SkipAllCutscenes();
    EXPECT_EQ(Showing(), "play");
}

TEST_F(FlowTest, TheCutsceneSoundIsUnmutedOnlyWhenTheMusicSettingIsOn) {
    // Set before Make, because the scene's first frame already starts the cutscene and decides
    // about its sound.
    PlayerPrefs::SetInt("Music", 0);
    Make({1.0f, 2.0f});
    EXPECT_TRUE(sound->mute());

    PlayerPrefs::SetInt("Music", 1);
    manager->ActivateStoryGameplay();  // the chain goes on from the cutscene on screen
    EXPECT_EQ(Showing(), "0");
    EXPECT_FALSE(sound->mute());
}

TEST_F(FlowTest, TheMeowGoesOffOneSecondAfterTheFirstPress) {
    Make({});
    manager->MeowSoundOn();
    h.Advance(0.6);
    // Pressed again while the meow is on. After the next 0.5 s it is 1.1 s since the first press
    // but only 0.5 s since this one, so a timer restarted here would leave the meow still active.
    manager->MeowSoundOn();
    EXPECT_TRUE(manager->MeowSound->activeSelf());
    h.Advance(0.5);
    EXPECT_FALSE(manager->MeowSound->activeSelf());
}

TEST_F(FlowTest, TheSmallControlsSwitchTheirObjects) {
    Make({});
    // Both taskbar objects start active, so hiding first shows that the call sets the two of them
    // and not just one.
    manager->HideTaskbar();
    EXPECT_EQ(std::pair(manager->TaskbarShow->activeSelf(), manager->TaskbarHide->activeSelf()),
              std::pair(false, true));
    manager->ShowTaskbar();
    EXPECT_EQ(std::pair(manager->TaskbarShow->activeSelf(), manager->TaskbarHide->activeSelf()),
              std::pair(true, false));
    manager->ObjPanel();
    EXPECT_FALSE(manager->ObjectivePanel->activeSelf());
    // The argument is the active state the music object gets: false silences it and true brings it
    // back, whatever the method's name suggests.
    manager->BGMOff(false);
    EXPECT_FALSE(manager->GameplayBGM->activeSelf());
    manager->BGMOff(true);
    EXPECT_TRUE(manager->GameplayBGM->activeSelf());
    slider->SetValue(2.5f);
    // Moving the slider is not what the test relies on; this call carries its value over to the
    // controller.
    manager->SetPlayerRotationSpeed();
    EXPECT_EQ(manager->fpc->RotationSpeed, 2.5f);
}

}  // namespace
