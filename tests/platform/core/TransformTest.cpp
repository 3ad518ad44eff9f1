/*
 * Checks the maths helpers and the scene transform against poses worked out by hand, using a
 * left-to-right reading of quaternion products. Vectors are compared component by component within
 * a small tolerance, because rotations leave rounding errors. The transform tests build their
 * objects through a harness and carry one pose from step to step, so the order of statements
 * matters.
 */
#include <gtest/gtest.h>

#include "Harness.h"

using namespace engine;

namespace {

void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(MathTest, EulerAnglesRoundTripInTheEnginesOrder) {
    const Vector3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 350, 5}, {300, 120, 0}, {0, 270, 90}};
    for (const Vector3& e : cases) {
        const Quaternion q = Euler(e);
        // Different angle triples can describe the same rotation, so the angles themselves are not
        // compared here. Two perpendicular axes landing in the same place pin the rotation down
        // completely.
        ExpectNear(Euler(EulerAngles(q)) * kForward, q * kForward);
        ExpectNear(Euler(EulerAngles(q)) * kUp, q * kUp);
    }
    ExpectNear(EulerAngles(Euler(30, 45, 60)), {30, 45, 60}, 1e-3f);
    // Yaw turns forward to the right, pitch down; roll is applied first.
    ExpectNear(Euler(0, 90, 0) * kForward, kRight);
    ExpectNear(Euler(90, 0, 0) * kForward, kDown);
    // Roll alone takes right to up, so rolling and then yawing right must equal yawing up.
    ExpectNear(Euler(0, 90, 90) * kRight, Euler(0, 90, 0) * kUp);
}

TEST(MathTest, ApproximatelyAndMoveTowards) {
    EXPECT_TRUE(Approximately(1.0f, 1.0f - 5e-7f));
    EXPECT_FALSE(Approximately(1.0f, 0.999f));
    EXPECT_TRUE(Approximately(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(MoveTowards(0.2f, 1.0f, 0.3f), 0.5f);
    EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    // The short way across the wrap: from 350 to 10 is +20, not -340.
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    ExpectNear(LookRotation({1, 0, 0}) * kForward, {1, 0, 0});
    EXPECT_EQ(LookRotation({0, 0, 0}), kIdentity);
}

TEST(TransformTest, SetParentKeepsTheWorldPoseUnlessAskedNotTo) {
    testing_support::Harness h;
    SceneObject& parent = h.Create("parent");
    SceneObject& child = h.Create("child");
    parent.transform().SetPosition({10, 0, 0});
    parent.transform().SetEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    child.transform().SetPosition({10, 0, 4});

    child.transform().SetParent(&parent.transform());
    ExpectNear(child.transform().position(), {10, 0, 4});
    // The world offset is (0, 0, 4). The parent's yaw of 90 makes world +z its local -x, and its
    // scale of 2 halves the length, giving -2.
    ExpectNear(child.transform().localPosition(), {-2, 0, 0});
    ExpectNear(child.transform().forward(), kForward);
    ExpectNear(child.transform().lossyScale(), {1, 1, 1});

    child.transform().SetParent(nullptr, false);
    ExpectNear(child.transform().position(), {-2, 0, 0});

    child.transform().SetParent(&parent.transform(), false);
    EXPECT_EQ(parent.transform().Find("child"), &child.transform());
    EXPECT_EQ(child.transform().root().sceneObject().name(), "parent");
    parent.transform().SetParent(&child.transform());  // a cycle is refused
    EXPECT_EQ(parent.transform().parent(), nullptr);
}

TEST(TransformTest, LookAtAndDirections) {
    testing_support::Harness h;
    Transform& t = h.Create("eye").transform();
    t.SetPosition({0, 1, 0});
    t.LookAt(Vector3{5, 1, 0});
    ExpectNear(t.forward(), kRight);
    ExpectNear(t.right(), kBack);
    ExpectNear(t.up(), kUp);
    t.LookAt(Vector3{0, 1, 0});  // looking at itself changes nothing
    ExpectNear(t.forward(), kRight);
    t.Rotate({0, 90, 0});
    ExpectNear(t.forward(), kBack);
    // Facing back, one unit ahead is (0, 0, -1), added to the position (0, 1, 0).
    ExpectNear(t.TransformPoint({0, 0, 1}), {0, 1, -1});
}

}  // namespace
