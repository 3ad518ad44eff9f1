// A burst plays when its effect appears, its pieces fly up and fall, and it is gone after
// its lifetime (removing or hiding its object when asked to).

#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/render/ParticleBurst.h"

using engine::ParticleBurst;

// Bursts are set up inside Harness::Build, checked before any time passes, then moved on with
// Advance and checked again. The settings are assigned after AddComponent and still shape the
// first burst, so they must be in place before Build returns. Raw component pointers serve while
// the object lives; where the effect destroys itself, a Ref is kept, which turns false once the
// object is gone.
TEST(ParticleBurst, PlaysOnAppearingFallsAndEnds) {
    testing_support::Harness h;
    ParticleBurst* burst = nullptr;
    engine::Ref<engine::SceneObject> effect;
    h.Build([&](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("BreakEffect");
        o.transform().SetPosition({1, 2, 3});
        burst = &o.AddComponent<ParticleBurst>();
        burst->count = 16;
        burst->lifetime = 0.5f;
        burst->destroyWhenDone = true;
        effect = &o;
    });
    ASSERT_EQ(burst->particles().size(), 16u);
    for (const auto& p : burst->particles()) {
        EXPECT_EQ(p.position, engine::Vector3(1, 2, 3));
        EXPECT_GT(p.velocity.y, 0.0f) << "pieces fly upwards first";
    }
    const float rising = burst->particles().front().velocity.y;
    h.Advance(0.25);
    EXPECT_NEAR(burst->particles().front().velocity.y, rising - burst->gravity * 0.25f, 0.05f)
        << "gravity pulls them down";
    // Remaining is a fraction of the lifetime, not seconds: 0.25 s into a 0.5 s life leaves 0.5,
    // where seconds would give 0.25.
    EXPECT_NEAR(burst->Remaining(burst->particles().front()), 0.5f, 0.05f);
    // That makes 0.55 s in total, past the 0.5 s lifetime. The burst pointer must not be used
    // after this step.
    h.Advance(0.3);
    EXPECT_FALSE(effect) << "the effect removes itself when its last piece is gone";
}

TEST(ParticleBurst, SameSeedSameBurstAndReplayOnEnable) {
    testing_support::Harness h;
    ParticleBurst* a = nullptr;
    ParticleBurst* b = nullptr;
    ParticleBurst* c = nullptr;
    h.Build([&](engine::Scene& s) {
        a = &s.CreateObject("A").AddComponent<ParticleBurst>();
        b = &s.CreateObject("B").AddComponent<ParticleBurst>();
        c = &s.CreateObject("C").AddComponent<ParticleBurst>();
        b->seed = c->seed = 7;
    });
    ASSERT_EQ(a->particles().size(), b->particles().size());
    EXPECT_EQ(b->particles()[3].velocity, c->particles()[3].velocity) << "a run repeats";
    EXPECT_NE(a->particles()[3].velocity, b->particles()[3].velocity) << "seeds differ";
    // Kept by value, because the replay fills the particles anew.
    const engine::Vector3 first = a->particles()[0].velocity;
    h.Advance(2.0);
    EXPECT_FALSE(a->isPlaying());
    a->sceneObject().SetActive(false);
    a->sceneObject().SetActive(true);
    ASSERT_TRUE(a->isPlaying()) << "an effect shown again plays again";
    // The seed is not touched between the two bursts, so a replay must not start again from the
    // seed's first values.
    EXPECT_NE(a->particles()[0].velocity, first) << "a new burst, not a copy of the last";
}

TEST(ParticleBurst, AnEffectThatHidesWhenDoneReplaysEachTimeItIsShown) {
    testing_support::Harness h;
    ParticleBurst* burst = nullptr;
    h.Build([&](engine::Scene& s) {
        burst = &s.CreateObject("LookAroundEffect").AddComponent<ParticleBurst>();
        burst->lifetime = 0.5f;
        burst->hideWhenDone = true;
    });
    engine::SceneObject& effect = burst->sceneObject();
    // The first round checks the showing that Build caused, the second the one SetActive causes at
    // the end of the first round. Each waits 0.6 s against a 0.5 s lifetime.
    for (int shown = 0; shown < 2; ++shown) {
        ASSERT_TRUE(burst->isPlaying()) << "showing " << shown;
        h.Advance(0.6);
        EXPECT_FALSE(effect.activeSelf()) << "hidden, not removed, once its pieces are gone";
        effect.SetActive(true);
    }
}
