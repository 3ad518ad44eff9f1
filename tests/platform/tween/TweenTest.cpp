// Tweens and delayed calls on the headless engine.

#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "platform/tween/Tween.h"

using engine::Ease;
using engine::Tweens;
using engine::Vector3;

namespace {

// Known points of the standard equations, so a wrong constant shows.
TEST(Ease, FollowsTheStandardCurves) {
    struct Case {
        Ease ease;
        float t;
        float expected;
    };
    // OutBounce is made of four parabolas, and the points at 0.5, 0.8 and 0.95 lie on the last
    // three. At 0.5 it gives 7.5625 * (0.5 - 1.5/2.75)^2 + 0.75 = 0.765625. InBounce is its
    // mirror, 1 - 0.765625 = 0.234375, and InOutBounce at 0.25 is half of that, 0.1171875.
    const Case cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // the first touch down
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InBounce, 0.1f, 0.011875f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f)
            << static_cast<int>(c.ease) << " at " << c.t;
    }
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InBounce,
                   Ease::OutBounce, Ease::InOutBounce}) {
        // The ends are compared exactly, without the tolerance used above.
        EXPECT_EQ(engine::Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(engine::Evaluate(e, 1.0f), 1.0f);
    }
}

TEST(Tween, BounceOutMoveLandsExactlyOnTargetAndCallsBackOnce) {
    testing_support::Harness h;
    auto& panel = h.Create("Background");
    const Vector3 start{0.0f, 999.0f, 0.0f};
    // The values have no exact float form. Computed as 999 + (-0.3 - 999), y would come out
    // slightly off -0.3, so the exact comparison below fails unless the end value itself is set.
    const Vector3 target{1.7f, -0.3f, 7.1f};
    panel.transform().SetLocalPosition(start);
    int completions = 0;
    Tweens::MoveLocal(panel.transform(), target, 1.0f).SetEase(Ease::OutBounce).OnComplete([&] {
        ++completions;
    });

    h.Step(45);  // 45 frames of 1/90 s: half way along the curve
    const float half = engine::Evaluate(Ease::OutBounce, 0.5f);
    const Vector3 expected = start + (target - start) * half;
    // Expected is 999 - 999.3 * 0.765625, about 233.9. One frame too many or too few would move y
    // by more than 6 units, well outside the tolerance.
    EXPECT_NEAR(panel.transform().localPosition().y, expected.y, 0.5f);
    EXPECT_EQ(completions, 0);

    // 0.5 + 0.6 = 1.1 seconds, just past the end of the move.
    h.Advance(0.6);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(panel.transform().localPosition(), target);
    // More time must neither call back again nor move the panel.
    h.Advance(0.5);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(panel.transform().localPosition(), target);
    EXPECT_EQ(Tweens::Service().activeCount(), 0);
}

TEST(Tween, TimeScaleZeroHoldsGameTimeTweensButNotRealTimeOnes) {
    testing_support::Harness h;
    h.SetTimeScale(0.0f);
    auto& scaled = h.Create("Scaled");
    auto& real = h.Create("Real");
    bool scaledDone = false;
    bool realDone = false;
    int calls = 0;
    Tweens::MoveLocal(scaled.transform(), {5, 0, 0}, 1.0f).OnComplete([&] { scaledDone = true; });
    Tweens::MoveLocal(real.transform(), {5, 0, 0}, 1.0f).SetIgnoreTimeScale().OnComplete([&] {
        realDone = true;
    });
    // Runs on real time without being told to: it fires although the time scale is 0.
    Tweens::DelayedCall(0.5f, [&] { ++calls; });

    // The three advances reach 0.4, 0.6 and 1.1 seconds of real time, on either side of the call
    // at 0.5 and past the move's end at 1.0.
    h.Advance(0.4);
    EXPECT_EQ(calls, 0);
    h.Advance(0.2);
    EXPECT_EQ(calls, 1);
    h.Advance(0.5);
    EXPECT_TRUE(realDone);
    EXPECT_EQ(real.transform().localPosition(), Vector3(5, 0, 0));
    EXPECT_FALSE(scaledDone);
    EXPECT_EQ(scaled.transform().localPosition(), Vector3(0, 0, 0)) << "a scaled tween stands";

    h.SetTimeScale(1.0f);
    // The held tween has used up none of its second, so it needs the whole of it now.
    h.Advance(1.1);
    EXPECT_TRUE(scaledDone);
    EXPECT_EQ(calls, 1);
}

TEST(Tween, EndsQuietlyWhenItsTransformOrLinkedOwnerIsDestroyed) {
    testing_support::Harness h;
    auto& doomed = h.Create("Doomed");
    auto& owner = h.Create("Owner");
    int callbacks = 0;
    Tweens::MoveLocal(doomed.transform(), {0, 3, 0}, 1.0f).OnComplete([&] { ++callbacks; });
    // A delayed call has no transform to watch, so the link is what ends it together with the
    // owner.
    Tweens::DelayedCall(1.0f, [&] { ++callbacks; }).SetLink(owner);
    h.Step(10);
    engine::Destroy(doomed);
    engine::Destroy(owner);
    // Well past the one second at which both callbacks would have come.
    h.Advance(2.0);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::Service().activeCount(), 0);
}

// The loader's pattern: a slide in, whose completion starts the slide out, while another
// callback kills a tween that is still running.
TEST(Tween, CallbacksMayStartAndKillTweens) {
    testing_support::Harness h;
    auto& panel = h.Create("Panel");
    std::vector<float> faded;
    engine::Tween fade =
        Tweens::Float(1.0f, 0.0f, 5.0f, [&](float v) { faded.push_back(v); }).SetEase(Ease::Linear);
    bool out = false;
    Tweens::MoveLocal(panel.transform(), {0, 0, 0}, 0.2f).OnComplete([&] {
        // Kills one tween and starts another from inside a completion callback, so the set of
        // running tweens changes while a callback is being served.
        fade.Kill();
        Tweens::MoveLocal(panel.transform(), {0, 999, 0}, 0.3f)
            .SetEase(Ease::InBounce)
            .OnComplete([&] { out = true; });
    });
    h.Advance(0.25);
    EXPECT_FALSE(fade.IsActive());
    const std::size_t fadeSteps = faded.size();
    // 0.65 seconds in total, past the 0.2 of the slide in and the 0.3 of the slide out.
    h.Advance(0.4);
    EXPECT_TRUE(out);
    EXPECT_EQ(panel.transform().localPosition(), Vector3(0, 999, 0));
    EXPECT_EQ(faded.size(), fadeSteps) << "a killed tween takes no more steps";
    ASSERT_FALSE(faded.empty());
    // Killed after about 0.2 of its 5 seconds, the fade stood near 1 - 0.2 / 5 = 0.96. A plain
    // Kill leaves the value there and does not jump to 0.
    EXPECT_LT(faded.back(), 1.0f);
    EXPECT_GT(faded.back(), 0.9f);

    // Completing on kill jumps to the end value and calls back.
    bool completed = false;
    float value = 0.0f;
    engine::Tween rise = Tweens::Float(0.0f, 2.0f, 10.0f, [&](float v) { value = v; });
    rise.OnComplete([&] { completed = true; });
    // Three frames out of ten seconds, so the value 2 can come only from the kill.
    h.Step(3);
    rise.Kill(true);
    EXPECT_TRUE(completed);
    EXPECT_EQ(value, 2.0f);
}

}  // namespace
