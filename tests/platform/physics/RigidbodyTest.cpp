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

}  // namespace
}  // namespace physics_test
