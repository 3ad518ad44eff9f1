/*
 * Checks three pieces of scene start-up on the small build list of the loader rig: the play
 * button's counter and the scene it picks, the switching of the splash canvases, and the scene
 * controller's restart. The two singletons have opposite rules, which the tests pin down: the
 * first splash keeps its slot, while the newest controller takes it over.
 */
#include "boot/LoadScene.h"

#include <gtest/gtest.h>

#include "LoaderRig.h"
#include "boot/SceneController.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "settings/PrefKeys.h"

namespace {

using boot_test::LoaderTest;

struct FirstPlayCase {
    int stored;  // "FirstPlay" before the behaviour is created
    int afterCreate;
    int afterPress;
    const char* loads;  // the scene the press leads to
};

class FirstPlayCounter : public ::testing::TestWithParam<FirstPlayCase>, public LoaderTest {};

TEST_P(FirstPlayCounter, CreationAndPressStepTheCounterAndPickTheScene) {
    const FirstPlayCase c = GetParam();
    // The case with 0 writes nothing, so it starts from a counter that was not set here.
    if (c.stored != 0) PrefKeys::Set(PrefKeys::FirstPlay, c.stored);
    LoadScene* play = nullptr;
    Build([&](engine::Scene& s) {
        play = &s.CreateObject("Play").AddComponent<LoadScene>();
        play->canvas = rig.mainScreen;
        play->loading = rig.loader;
    });
    EXPECT_EQ(PrefKeys::Get(PrefKeys::FirstPlay), c.afterCreate);
    // This matters only for the case that starts at 0, where creation itself writes the 1 and must
    // have saved it. In the other cases the Set above may still be unsaved.
    EXPECT_FALSE(engine::PlayerPrefs::Store().hasUnsavedChanges() && c.stored == 0);

    play->Load();
    EXPECT_FALSE(rig.mainScreen->activeSelf());
    EXPECT_EQ(PrefKeys::Get(PrefKeys::FirstPlay), c.afterPress);
    h.Advance(2.0);
    EXPECT_EQ(activeName(), c.loads);
}

// A 0 becomes 1 on creation and 2 on the press, which loads Second. A counter already at 2 or
// above is left alone and leads to Third, so the choice depends on the value before the press.
INSTANTIATE_TEST_SUITE_P(Loader, FirstPlayCounter,
                         ::testing::Values(FirstPlayCase{0, 1, 2, "Second"},
                                           FirstPlayCase{1, 1, 2, "Second"},
                                           FirstPlayCase{2, 2, 2, "Third"},
                                           FirstPlayCase{7, 7, 7, "Third"}));

class SplashAndController : public ::testing::Test, public LoaderTest {};

TEST_F(SplashAndController, SplashSwitchesCanvasesAndTheFirstKeepsTheSlot) {
    EXPECT_EQ(SplashCanvases::instance.get(), rig.splash);
    SplashCanvases* second = nullptr;
    Build(
        [&](engine::Scene& s) { second = &s.CreateObject("Late").AddComponent<SplashCanvases>(); });
    EXPECT_EQ(SplashCanvases::instance.get(), rig.splash);
    EXPECT_TRUE(second->alive());

    rig.splash->ChangeCanvas(SplashCanvas::MainScreen);  // the one shown: it stays shown
    EXPECT_TRUE(rig.mainScreen->activeSelf());
    rig.splash->ChangeCanvas(SplashCanvas::Loading);
    EXPECT_EQ(rig.splash->previousCanvas, SplashCanvas::MainScreen);
    EXPECT_FALSE(rig.mainScreen->activeSelf());
    EXPECT_TRUE(rig.loading->activeSelf());

    // The slot becomes free once its holder is destroyed, so the next splash created can take it.
    engine::Destroy(*rig.splash);
    h.Step();
    Build(
        [&](engine::Scene& s) { second = &s.CreateObject("Next").AddComponent<SplashCanvases>(); });
    EXPECT_EQ(SplashCanvases::instance.get(), second);
}

TEST_F(SplashAndController, NewestControllerReplacesTheOlderAndReloadsTheActiveScene) {
    SceneController* first = nullptr;
    SceneController* second = nullptr;
    Build([&](engine::Scene& s) {
        first = &s.CreateObject("C1").AddComponent<SceneController>();
        second = &s.CreateObject("C2").AddComponent<SceneController>();
    });
    // A Ref turns false when its target is destroyed, so it can be asked after the step, when the
    // raw pointer must no longer be used.
    engine::Ref<SceneController> older(first);
    engine::Ref<engine::SceneObject> olderObject(&first->sceneObject());
    h.Step();
    EXPECT_FALSE(older);       // the behaviour went
    EXPECT_TRUE(olderObject);  // its object stayed
    EXPECT_EQ(SceneController::instance.get(), second);

    engine::Ref<engine::SceneObject> marker(rig.mainScreen);
    second->RestartScene();
    h.Step();
    EXPECT_FALSE(marker);  // the scene was built afresh
    EXPECT_EQ(activeName(), "Rig");
    // Loading the scene runs BuildRig again, which refills rig with the new objects; only the
    // marker still refers to the old one.
    EXPECT_NE(rig.mainScreen, nullptr);
    EXPECT_TRUE(rig.mainScreen->activeSelf());
}

}  // namespace
