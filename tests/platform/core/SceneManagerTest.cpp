/*
 * Drives scene loading and the clock directly through the engine, one frame at a time. Load and
 * unload requests take effect while a frame runs, so each test makes its request, runs frames and
 * then looks at the active scene, the surviving objects and the counters. The fixture starts every
 * scene test with the first scene of a three-entry build list already active. The clock cases need
 * no build list and use engines of their own.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

using namespace engine;

namespace {

// The counters are static because the tests need totals that outlast the objects and scenes being
// destroyed. That also carries them from test to test, so the fixture resets them.
struct Counter : Behaviour {
    static inline int awakes = 0;
    static inline int destroys = 0;
    void Awake() override { ++awakes; }
    void OnDestroy() override { ++destroys; }
};

class SceneManagerTest : public ::testing::Test {
protected:
    SceneManagerTest() {
        Counter::awakes = 0;
        Counter::destroys = 0;
        // The position in this list is the build index, and a scene's name is its file name
        // without folder or extension.
        engine.scenes().SetBuildList({
            {"scenes/Boot.scene", [](Scene& s) { s.CreateObject("boot").AddComponent<Counter>(); }},
            {"scenes/StoryModeScene.scene",
             [](Scene& s) { s.CreateObject("story").AddComponent<Counter>(); }},
            {"other/MischiefMode.unity", [](Scene& s) { s.CreateObject("mischief"); }},
        });
        engine.scenes().LoadScene(0);
        // The load needs a frame to take effect. Afterwards the first scene is active and one
        // Awake has been counted.
        engine.Frame();
    }
    // Declared before the engine, so it is already capturing when the engine is constructed and
    // outlives it on the way out.
    LogCapture log;
    Engine engine;
};

TEST_F(SceneManagerTest, BuildListNamesAndPaths) {
    SceneManager& sm = engine.scenes();
    EXPECT_EQ(sm.sceneCountInBuildSettings(), 3);
    EXPECT_EQ(sm.GetScenePathByBuildIndex(2), "other/MischiefMode.unity");
    // An index past the end gives an empty path, and an unknown name gives -1. Names are matched
    // with their case.
    EXPECT_EQ(sm.GetScenePathByBuildIndex(3), "");
    EXPECT_EQ(sm.GetBuildIndexByName("MischiefMode"), 2);
    EXPECT_EQ(sm.GetBuildIndexByName("mischiefmode"), -1);
    EXPECT_EQ(sm.GetActiveScene().name(), "Boot");
    EXPECT_EQ(sm.GetActiveScene().buildIndex(), 0);
}

TEST_F(SceneManagerTest, AsyncLoadHeldAtNinetyPercentSwapsAtTheEndOfTheAllowingFrame) {
    auto op = engine.scenes().LoadSceneAsync("StoryModeScene");
    ASSERT_TRUE(op);
    // Holds the load before any frame has run, so it can get ready but not swap the scenes.
    op->SetAllowSceneActivation(false);
    EXPECT_EQ(op->progress(), 0.0f);
    engine.RunFrames(10);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "Boot");
    EXPECT_EQ(Counter::awakes, 1);  // the held scene's behaviours are not created yet

    bool completed = false;
    // Registered while the operation is still held, so the callback is in place before the load
    // can complete.
    op->OnCompleted([&](AsyncOperation&) { completed = true; });
    op->SetAllowSceneActivation(true);
    // Still the old scene for the rest of this frame; swapped at its end.
    EXPECT_NE(FindObjectByName("boot"), nullptr);
    engine.Frame();
    EXPECT_TRUE(completed);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "StoryModeScene");
    EXPECT_EQ(FindObjectByName("boot"), nullptr);
    EXPECT_NE(FindObjectByName("story"), nullptr);
    EXPECT_EQ(Counter::destroys, 1);
    // One from the first scene in the fixture and one from the scene just swapped in.
    EXPECT_EQ(Counter::awakes, 2);
}

TEST_F(SceneManagerTest, ObjectKeptAcrossLoadsSurvivesAndOthersGo) {
    SceneObject* kept = FindObjectByName("boot");
    ASSERT_NE(kept, nullptr);
    Ref<SceneObject> keptRef(kept);
    // Parented to the kept object and not marked itself, to show that children move along with
    // their root.
    SceneObject& child = engine.scenes().GetActiveScene().CreateObject("child", &kept->transform());
    Ref<SceneObject> childRef(&child);
    DontDestroyOnLoad(*kept);
    engine.scenes().LoadScene(2);
    engine.Frame();
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "MischiefMode");
    EXPECT_TRUE(keptRef);
    EXPECT_TRUE(childRef);
    EXPECT_EQ(&kept->scene(), &engine.scenes().persistentScene());
    // The first scene's only counter sits on the kept object, so leaving that scene destroys none.
    EXPECT_EQ(Counter::destroys, 0);
    EXPECT_NE(FindObjectOfType<Counter>(), nullptr);
}

TEST_F(SceneManagerTest, UnknownScenesAreReportedAndNothingLoads) {
    EXPECT_EQ(engine.scenes().LoadSceneAsync("Nowhere"), nullptr);
    engine.scenes().LoadScene(7);
    engine.Frame();
    EXPECT_EQ(engine.scenes().GetActiveScene().name(), "Boot");
    // One error for the unknown name and one for index 7, which lies outside the list of three.
    EXPECT_EQ(log.CountAtLeast(LogLevel::Error), 2);
}

TEST_F(SceneManagerTest, UnloadThenReloadTheSameScene) {
    auto unload = engine.scenes().UnloadSceneAsync(0);
    ASSERT_TRUE(unload);
    bool reloaded = false;
    unload->OnCompleted([&](AsyncOperation&) {
        // Requested from inside the completion callback, so the reload is queued while the unload
        // is finishing and is carried out in the next frame. That is why the scene is absent after
        // the first frame and back after the second.
        auto load = engine.scenes().LoadSceneAsync(0);
        load->OnCompleted([&](AsyncOperation&) { reloaded = true; });
    });
    engine.Frame();
    EXPECT_EQ(engine.scenes().GetSceneByBuildIndex(0), nullptr);
    engine.Frame();
    EXPECT_TRUE(reloaded);
    EXPECT_NE(engine.scenes().GetSceneByBuildIndex(0), nullptr);
    EXPECT_EQ(Counter::awakes, 2);
}

TEST(ClockTest, FixedStepsAtFiftyHertzUnderNinetyFramesASecond) {
    struct Fixed : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    Engine engine;
    Scene& s = engine.scenes().CreateScene("s");
    auto& f = s.CreateObject("f").AddComponent<Fixed>();
    engine.RunFrames(2700);
    // 2700 frames at 90 a second are 30 s, and 30 * 50 = 1500 fixed steps. An exact match means no
    // step is lost or doubled although the two rates do not divide evenly.
    EXPECT_EQ(f.steps, 1500);
    EXPECT_NEAR(engine.clock().time(), 30.0f, 1e-3f);
}

TEST(ClockTest, DeltaTimeIsClampedAndScaled) {
    Engine engine({.clock = ClockMode::Manual, .manualFrameTime = 0.5});
    engine.clock().SetTimeScale(0.5f);
    engine.Frame();
    EXPECT_FLOAT_EQ(engine.clock().unscaledDeltaTime(), 0.5f);
    // The frame of 0.5 s is first cut to 1/3 s and then halved by the time scale, giving about
    // 0.167 s. The unscaled value above keeps the full 0.5 s.
    EXPECT_FLOAT_EQ(engine.clock().deltaTime(), (1.0f / 3.0f) * 0.5f);
}

}  // namespace
