// Rigid bodies as the hand uses them: carried while kinematic, thrown with an impulse.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"

namespace physics_test {
namespace {

using testing_support::Harness;

TEST(RigidbodyTest, CarriedBodyIsThrownWithTheImpulseAloneAndFlies) {
    Harness h;
    Rigidbody* cup = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        cup = &MakeBall(s, "Cup", Vector3(0.0f, 0.25f, 0.0f));
        cup->mass = 0.5f;
        cup->constraints = RigidbodyConstraints::FreezeAll;
    });
    h.Advance(0.2);
    // Picked up: kinematic, carried quickly along by its Transform.
    cup->isKinematic = true;
    cup->SetVelocity(Vector3(0.0f));
    for (int i = 0; i < 30; ++i) {
        cup->transform().SetPosition(Vector3(0.1f * static_cast<float>(i), 1.5f, 0.0f));
        h.Step();
    }
    EXPECT_NEAR(cup->transform().position().y, 1.5f, 1e-4f);  // gravity does not pull it
    // Thrown: simulated again, free, pushed.
    cup->isKinematic = false;
    cup->useGravity = true;
    cup->constraints = RigidbodyConstraints::None;
    cup->AddForce(Vector3(0.0f, 0.3f * 15.0f, 1.5f), ForceMode::Impulse);
    const Vector3 v = cup->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-4f);
    EXPECT_NEAR(v.y, 9.0f, 1e-3f);  // impulse / mass
    EXPECT_NEAR(v.z, 3.0f, 1e-3f);
    const Vector3 from = cup->transform().position();
    h.Step(20);
    EXPECT_GT(cup->transform().position().y, from.y + 1.0f);
    EXPECT_GT(cup->transform().position().z, from.z + 0.5f);
}

TEST(RigidbodyTest, FrozenAxesAndForceModes) {
    struct Row {
        ForceMode mode;
        float expectedVx;  // after one push of 2 on a 4 kg body (force over one 0.02 s step)
    };
    const Row rows[] = {{ForceMode::Impulse, 0.5f},
                        {ForceMode::VelocityChange, 2.0f},
                        {ForceMode::Force, 2.0f * 0.02f / 4.0f},
                        {ForceMode::Acceleration, 2.0f * 0.02f}};
    for (const Row& row : rows) {
        Harness h;
        Rigidbody* body = nullptr;
        h.Build([&](Scene& s) {
            body = &MakeBall(s, "Body", Vector3(0.0f));
            body->mass = 4.0f;
            body->useGravity = false;
            body->constraints = RigidbodyConstraints::FreezePositionZ;
        });
        h.Step();
        body->AddForce(Vector3(2.0f, 0.0f, 2.0f), row.mode);
        h.engine().scenes().GetActiveScene().GetOrAddSystem<PhysicsWorld>().FixedStep(0.02f);
        EXPECT_NEAR(body->velocity().x, row.expectedVx, 1e-4f) << static_cast<int>(row.mode);
        EXPECT_EQ(body->velocity().z, 0.0f);
    }
}

TEST(RigidbodyTest, ABodyAtRestSleepsAndWakesWhenSomethingLandsOnIt) {
    Harness h;
    Rigidbody* crate = nullptr;
    Rigidbody* ball = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        SceneObject& o = s.CreateObject("Crate");
        o.transform().SetPosition(Vector3(0.0f, 0.25f, 0.0f));
        o.AddComponent<BoxCollider>().size = Vector3(0.5f);
        crate = &o.AddComponent<Rigidbody>();
    });
    h.Advance(4.0);
    ASSERT_TRUE(crate->IsSleeping());
    const Vector3 rest = crate->transform().position();

    h.Build([&](Scene& s) { ball = &MakeBall(s, "Ball", Vector3(0.2f, 1.5f, 0.0f), 0.2f); });
    h.Advance(0.5);  // falls onto a corner of the crate
    EXPECT_FALSE(crate->IsSleeping());
    EXPECT_GT(Distance(crate->transform().position(), rest), 1.0e-3f);
    (void)ball;
}

struct FastThrow {
    const char* name;
    float speed;  // metres per second, towards the wall
};

class ThinWallTest : public ::testing::TestWithParam<FastThrow> {};

TEST_P(ThinWallTest, ASmallFastBodyStopsAtAThinWallInsteadOfPassingThrough) {
    Harness h;
    Rigidbody* pebble = nullptr;
    h.Build([&](Scene& s) {
        MakeBox(s, "Wall", Vector3(0.0f, 1.0f, 3.0f), Vector3(4.0f, 2.0f, 0.05f));
        pebble = &MakeBall(s, "Pebble", Vector3(0.0f, 1.0f, 0.0f), 0.05f);
        pebble->useGravity = false;
    });
    h.Step();
    // At 50 steps a second, even the slowest throw moves four times the pebble's size a step.
    pebble->SetVelocity(Vector3(0.0f, 0.0f, GetParam().speed));
    h.Advance(1.0);
    EXPECT_LT(pebble->transform().position().z, 3.0f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, ThinWallTest,
                         ::testing::Values(FastThrow{"Brisk", 20.0f}, FastThrow{"Hurled", 60.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace physics_test
