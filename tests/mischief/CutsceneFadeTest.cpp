// The picture fades out and back in where it cuts into and out of a cutscene, and nothing of
// the cutscene waits for it.

#include <gtest/gtest.h>

#include <memory>

#include "Harness.h"
#include "mischief/CutsceneFade.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/anim/Timeline.h"
#include "platform/ui/Graphic.h"

using namespace engine;

namespace {

constexpr double kFrame = 0.05;
constexpr float kCutsceneSeconds = 2.0f;

struct FadeScene {
    testing_support::Harness harness{kFrame};
    CutsceneFade* fade = nullptr;
    Image* curtain = nullptr;
    SceneObject* cutscene = nullptr;
    PlayableDirector* director = nullptr;
    Camera* cutsceneCamera = nullptr;

    FadeScene() {
        harness.Build([&](Scene& s) {
            s.CreateObject("Player eye").AddComponent<Camera>();
            cutscene = &s.CreateObject("Cutscene");
            director = &cutscene->AddComponent<PlayableDirector>();
            director->timeline = std::make_shared<Timeline>(kCutsceneSeconds);
            SceneObject& eye = s.CreateObject("Cutscene eye", &cutscene->transform());
            cutsceneCamera = &eye.AddComponent<Camera>();
            cutsceneCamera->priority = 100;
            director->cutsceneCamera = cutsceneCamera;
            // As the game's cutscenes do, it puts itself away when it has played.
            director->stopped.push_back(
                [](PlayableDirector& d) { d.sceneObject().SetActive(false); });
            cutscene->SetActive(false);
            SceneObject& canvas = s.CreateObject("Fade");
            curtain = &canvas.AddComponent<Image>();
            curtain->SetEnabled(false);
            fade = &canvas.AddComponent<CutsceneFade>();
            fade->curtain = curtain;
            fade->seconds = 0.4f;
        });
    }
    // The fade after `seconds` more of play.
    float After(double seconds) {
        harness.Advance(seconds);
        return fade->amount();
    }
};

TEST(CutsceneFade, TheSceneOpensClearAndTheCurtainStaysAwayUntilACut) {
    FadeScene scene;
    EXPECT_EQ(scene.After(1.0), 0.0f) << "the first view of a scene is not a cut";
    EXPECT_FALSE(scene.curtain->enabled()) << "a clear picture draws no curtain at all";
}

TEST(CutsceneFade, ACutsceneFadesInFromTheDarkThenOutAtItsEndAndThePlayBackIn) {
    FadeScene scene;
    scene.After(0.5);
    scene.cutscene->SetActive(true);
    scene.harness.Step();
    ASSERT_EQ(Camera::Active(), scene.cutsceneCamera);
    EXPECT_FLOAT_EQ(scene.fade->amount(), 1.0f) << "the cut into the cutscene is covered";
    EXPECT_TRUE(scene.curtain->enabled());
    EXPECT_FLOAT_EQ(scene.curtain->color.a, 1.0f);
    // The curtain lifts over 0.4 s, a little each frame.
    float last = 1.0f;
    for (double t = kFrame; t < 0.4 - 1e-6; t += kFrame) {
        const float now = scene.After(kFrame);
        EXPECT_LT(now, last) << "at " << t << " s";
        EXPECT_GT(now, 0.0f) << "at " << t << " s";
        last = now;
    }
    EXPECT_EQ(scene.After(kFrame), 0.0f);
    EXPECT_EQ(scene.After(1.0), 0.0f) << "the middle of the cutscene is clear";
    EXPECT_FALSE(scene.curtain->enabled());
    // 1.5 s in: the last 0.4 s bring the curtain down again.
    EXPECT_NEAR(scene.After(0.3), 0.5f, 0.15f) << "0.2 s before the end";
    EXPECT_TRUE(scene.director->playing()) << "the cutscene plays its whole length";
    const float nearEnd = scene.After(0.15);
    EXPECT_GT(nearEnd, 0.6f) << "nearly dark when it cuts back";
    // The cutscene ends on its own time; the player's view comes back from the dark.
    scene.harness.Advance(0.1);
    ASSERT_FALSE(scene.director->playing()) << "nothing waits for the fade";
    ASSERT_NE(Camera::Active(), scene.cutsceneCamera);
    EXPECT_GT(scene.fade->amount(), nearEnd) << "the cut back itself is in the dark";
    EXPECT_EQ(scene.After(0.5), 0.0f) << "and the play is clear again";
    EXPECT_FALSE(scene.curtain->enabled());
}

TEST(CutsceneFade, ASkippedCutsceneCutsBackUnderTheCurtainToo) {
    FadeScene scene;
    scene.After(0.2);
    scene.cutscene->SetActive(true);
    scene.After(1.0);
    ASSERT_EQ(scene.fade->amount(), 0.0f);
    scene.cutscene->SetActive(false);  // as a skip button does
    scene.harness.Step();
    EXPECT_FLOAT_EQ(scene.fade->amount(), 1.0f);
    EXPECT_EQ(scene.After(0.45), 0.0f);
}

}  // namespace
