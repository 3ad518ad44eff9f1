// Collide-and-slide of the character capsule: walls, floors, steps, switching off.

#include <gtest/gtest.h>

#include "CharacterFixtures.h"

namespace character_test {
namespace {

using testing_support::Harness;

// The parameter is the walking speed in units per second.
class WallTest : public ::testing::TestWithParam<float> {};

TEST_P(WallTest, CannotPassAThinWallAtAnySpeed) {
    const float speed = GetParam();  // units per second
    Harness h;
    CharacterController* cc = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        MakeBox(s, "Wall", Vector3(3.0f, 1.5f, 0.0f),
                Vector3(0.1f, 3.0f, 10.0f));  // face at x = 2.95
        cc = &MakePlayer(s, Vector3(0.0f, 0.1f, 0.0f), false);
    });
    h.Step();
    bool sides = false;
    for (int i = 0; i < 90; ++i) {
        // One step at speed 60 is 60 / 90 = 0.67 units, several times the wall's thickness of 0.1,
        // so a check of the end position alone would miss the wall. At speed 4 the 90 steps still
        // add up to 4 units, more than the 2.45 needed to reach it. The small downward part keeps
        // the capsule in contact with the floor.
        sides |= HasFlag(cc->Move(Vector3(speed / 90.0f, -0.05f, 0.0f)), CollisionFlags::Sides);
        h.Step();
    }
    const float x = cc->transform().position().x;
    // The capsule's centre must stay one radius short of the wall's face: 2.95 - 0.5 = 2.45.
    EXPECT_LE(x, 2.95f - 0.5f + 1e-3f);
    EXPECT_GE(x, 2.95f - 0.5f - cc->skinWidth - 0.02f);  // it did get there
    EXPECT_TRUE(sides);
    EXPECT_TRUE(cc->isGrounded());
    EXPECT_NEAR(cc->transform().position().y, cc->skinWidth, 0.02f);  // never sank into the floor
}

INSTANTIATE_TEST_SUITE_P(Speeds, WallTest, ::testing::Values(4.0f, 10.0f, 60.0f));

TEST(CharacterControllerTest, SlidesAlongAWallItMeetsAtAnAngle) {
    Harness h;
    CharacterController* cc = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        MakeBox(s, "Wall", Vector3(2.0f, 1.5f, 0.0f), Vector3(0.2f, 3.0f, 20.0f));
        cc = &MakePlayer(s, Vector3(0.0f, 0.1f, 0.0f), false);
    });
    // The wall's face is at x = 2.0 - 0.1 = 1.9, so x must stop near 1.4, after about 28 moves.
    // The z part adds up to 90 * 0.05 = 4.5 if it carries on, but only to about 1.4 if the whole
    // move is blocked at first contact.
    for (int i = 0; i < 90; ++i) cc->Move(Vector3(0.05f, -0.01f, 0.05f));
    EXPECT_LE(cc->transform().position().x, 1.9f - 0.5f + 1e-3f);
    EXPECT_GT(cc->transform().position().z, 4.0f);  // the sideways part went on
}

// One obstacle height and whether the player is expected to end on top of it.
struct StepCase {
    const char* name;
    float height;
    bool climbs;
};

class StepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepTest, ClimbsStepsBelowStepOffsetButNotWalls) {
    Harness h;
    CharacterController* cc = nullptr;
    const float height = GetParam().height;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        // Half the height as centre puts the box's bottom on the floor. It runs from z = 2 to z =
        // 4.
        MakeBox(s, "Step", Vector3(0.0f, height * 0.5f, 3.0f), Vector3(4.0f, height, 2.0f));
        cc = &MakePlayer(s, Vector3(0.0f, 0.05f, 0.0f), false);
    });
    // The moves add up to 120 / 30 = 4 units, which is the far edge of the step, so a player that
    // climbed cannot have walked off the other side before the checks.
    for (int i = 0; i < 120; ++i) {
        cc->Move(Vector3(0.0f, -0.05f, 3.0f / 90.0f));
        h.Step();
    }
    const Vector3 p = cc->transform().position();
    if (GetParam().climbs) {
        EXPECT_GT(p.z, 2.5f);
        EXPECT_NEAR(p.y, height + cc->skinWidth, 0.03f);
        EXPECT_TRUE(cc->isGrounded());
    } else {
        // Blocked by the near face at z = 2, less the radius of 0.5.
        EXPECT_LT(p.z, 2.0f - 0.5f + 1e-3f);
        EXPECT_NEAR(p.y, cc->skinWidth, 0.03f);
    }
}

INSTANTIATE_TEST_SUITE_P(Heights, StepTest,
                         ::testing::Values(StepCase{"Step", 0.25f, true},
                                           StepCase{"Wall", 0.6f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(CharacterControllerTest, TriggerSeesItEnterAndLeaveAndSwitchingOffFreezesIt) {
    Harness h;
    CharacterController* cc = nullptr;
    TriggerLog* trigger = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        // A cube with sides of 2, so the trigger covers z = 2 to z = 4 and reaches from the floor
        // up to y = 2.
        BoxCollider& volume = MakeBox(s, "Kitchen", Vector3(0.0f, 1.0f, 3.0f), Vector3(2.0f));
        volume.isTrigger = true;
        trigger = &volume.sceneObject().AddComponent<TriggerLog>();
        cc = &MakePlayer(s, Vector3(0.0f, 0.1f, 0.0f), false);
    });
    auto walk = [&](float dz, int frames) {
        for (int i = 0; i < frames; ++i) {
            cc->Move(Vector3(0.0f, -0.05f, dz));
            h.Step();
        }
    };
    walk(0.05f, 60);  // to z = 3: inside
    EXPECT_EQ(trigger->events, (std::vector<std::string>{"enter:Player"}));

    // Switched off inside: it leaves the volume and every query, and does not move.
    cc->SetEnabled(false);
    // The exit call comes from switching off itself; no step runs in between.
    EXPECT_EQ(trigger->events.back(), "exit:Player");
    const Vector3 frozen = cc->transform().position();
    walk(0.05f, 10);
    EXPECT_EQ(cc->transform().position(), frozen);
    // The ray starts 3 units behind the player at mid height and is 5 long, so it would cross an
    // enabled capsule. Ignoring triggers keeps the volume around the player out of the answer.
    EXPECT_FALSE(Physics::Raycast(frozen + Vector3(0.0f, 1.0f, -3.0f), kForward, 5.0f, kAllLayers,
                                  QueryTriggers::Ignore)
                     .has_value());
    EXPECT_TRUE(Physics::OverlapSphere(frozen + Vector3(0.0f, 1.0f, 0.0f), 0.2f, kAllLayers,
                                       QueryTriggers::Ignore)
                    .empty());

    // The player is still inside the volume, so switching on counts as a fresh entry, seen after
    // one step.
    cc->SetEnabled(true);
    h.Step();
    EXPECT_EQ(trigger->events.back(), "enter:Player");
    // Another 3 units bring the centre to about z = 6, well past the far face at z = 4 even with
    // the radius of 0.5.
    walk(0.05f, 60);  // out the far side
    EXPECT_EQ(trigger->events, (std::vector<std::string>{"enter:Player", "exit:Player",
                                                         "enter:Player", "exit:Player"}));
    const auto hit = Physics::Raycast(Vector3(0.0f, 1.0f, 0.0f), kForward, 20.0f, kAllLayers,
                                      QueryTriggers::Ignore);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->collider, cc);
}

}  // namespace
}  // namespace character_test
