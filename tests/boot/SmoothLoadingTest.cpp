#include "boot/SmoothLoading.h"

#include <gtest/gtest.h>

#include "LoaderRig.h"
#include "platform/core/Log.h"

namespace {

using boot_test::LoaderTest;

class SmoothLoadingTest : public ::testing::Test, public LoaderTest {};

TEST_F(SmoothLoadingTest, EmptyRunLongAfterStartUpFillsInOneFrameAndClosesOnce) {
    h.Advance(5.0);  // 0.25 x 5 s: the step already covers the whole bar
    int called = 0;
    rig.loader->EmptyLoading([&] { ++called; });
    EXPECT_TRUE(rig.loading->activeSelf());
    EXPECT_FALSE(rig.mainScreen->activeSelf());
    EXPECT_EQ(rig.bar->fillAmount(), 0.0f);  // shown from an empty bar

    h.Step();
    EXPECT_EQ(rig.bar->fillAmount(), 1.0f);
    EXPECT_FALSE(rig.loader->isLoading);
    EXPECT_FLOAT_EQ(rig.rider->anchoredPosition.x, 400.0f);  // at the end of the bar
    EXPECT_FLOAT_EQ(rig.rider->anchoredPosition.y, 12.0f);

    h.Advance(0.4);
    EXPECT_EQ(called, 0);  // the background is still sliding away
    h.Advance(0.2);
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(rig.mainScreen->activeSelf());
    EXPECT_FALSE(rig.loading->activeSelf());
    EXPECT_FLOAT_EQ(rig.bg->anchoredPosition.y, SmoothLoading::kHiddenHeight);
    h.Advance(2.0);
    EXPECT_EQ(called, 1);
}

TEST_F(SmoothLoadingTest, RiderFollowsAPartlyFilledBar) {
    rig.loader->progressAnimationMultiplier = 0.001f;
    rig.loader->EmptyLoading(nullptr);
    h.Advance(1.0);
    const float fill = rig.bar->fillAmount();
    EXPECT_GT(fill, 0.0f);
    EXPECT_LT(fill, 1.0f);
    EXPECT_FLOAT_EQ(rig.rider->anchoredPosition.x, 400.0f * fill);
    EXPECT_FLOAT_EQ(rig.bg->anchoredPosition.y, 0.0f);  // slid in and at rest
}

struct NearOne {
    float value;
    bool closes;
};

class BarComparison : public ::testing::TestWithParam<NearOne>, public LoaderTest {};

// The bar counts as full within a millionth (relative), on either side of 1.
TEST_P(BarComparison, FullMeansApproximatelyOne) {
    rig.loader->EmptyLoading(nullptr);
    rig.loader->progressAnimationMultiplier = 0.0f;  // the bar stays where it is put
    rig.loader->currentValue = GetParam().value;
    h.Step();
    EXPECT_EQ(rig.loader->isLoading, !GetParam().closes);
}

INSTANTIATE_TEST_SUITE_P(Loader, BarComparison,
                         ::testing::Values(NearOne{0.9999995f, true}, NearOne{0.999998f, false},
                                           NearOne{1.0000009f, true}, NearOne{1.000002f, false},
                                           NearOne{0.5f, false}));

TEST_F(SmoothLoadingTest, HeldLoadAtNineTenthsFillsExactlyAndSwapsThatFrame) {
    float lastFill = -1.0f;
    Build([&](engine::Scene& s) {
        auto& probe = s.CreateObject("Probe").AddComponent<boot_test::FillProbe>();
        probe.bar = rig.bar;
        probe.out = &lastFill;
    });
    h.Advance(5.0);
    rig.loader->StartLoading(2);
    EXPECT_TRUE(rig.loading->activeSelf());
    h.Advance(0.9);
    // Nothing loads and the bar stays empty until the background has slid in.
    EXPECT_FALSE(rig.loader->isLoading);
    EXPECT_FALSE(h.engine().scenes().hasPending());
    EXPECT_EQ(lastFill, 0.0f);

    while (!rig.loader->isLoading) h.Step();
    EXPECT_EQ(activeName(), "Rig");  // loaded at the end of this frame, activation held
    h.Step();
    EXPECT_EQ(lastFill, 1.0f);  // 0.9 / 0.9
    EXPECT_EQ(activeName(), "Third");
}

// Restarting the loader's own scene: the unload takes the loader with it, and the scene is
// loaded again all the same.
TEST_F(SmoothLoadingTest, RestartUnloadsThenLoadsTheSceneAgainWithoutItsCanvases) {
    h.Advance(5.0);
    engine::Ref<engine::SceneObject> before(rig.mainScreen);
    rig.loader->RestartScene(0);
    EXPECT_TRUE(rig.mainScreen->activeSelf());  // no canvas switch, no slide
    EXPECT_FALSE(rig.loading->activeSelf());
    EXPECT_FALSE(rig.loader->isLoading);
    for (int i = 0; i < 10 && (before || activeName() != "Rig"); ++i) h.Step();
    EXPECT_FALSE(before);
    EXPECT_EQ(activeName(), "Rig");
    EXPECT_TRUE(rig.mainScreen->activeSelf());
}

TEST_F(SmoothLoadingTest, UnloadRunsTheBarAsAnEmptyRun) {
    h.Advance(5.0);
    rig.splash->ChangeCanvas(SplashCanvas::Loading);  // the loader runs while it is shown
    rig.loader->UnloadScene(2);  // not loaded: the engine says so, the bar still runs
    EXPECT_TRUE(rig.loader->isLoading);
    h.Step();
    EXPECT_FALSE(rig.loader->isLoading);
    EXPECT_EQ(rig.bar->fillAmount(), 1.0f);
    h.Advance(0.6);
    EXPECT_TRUE(rig.mainScreen->activeSelf());
    EXPECT_EQ(activeName(), "Rig");
}

TEST_F(SmoothLoadingTest, RestartOfASceneThatIsNotLoadedOnlyWarns) {
    rig.loader->RestartScene(2);
    EXPECT_EQ(h.log().Count(engine::LogLevel::Warning, "Scene 1 is not currently loaded!"), 1);
    EXPECT_FALSE(rig.loader->isLoading);
    EXPECT_FALSE(h.engine().scenes().hasPending());
    EXPECT_TRUE(rig.mainScreen->activeSelf());
}

}  // namespace
