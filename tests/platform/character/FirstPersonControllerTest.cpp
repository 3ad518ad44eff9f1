// The first-person controller on a real capsule: ground check, jump, walking, view turns.

#include <gtest/gtest.h>

#include "CharacterFixtures.h"

namespace character_test {
namespace {

using testing_support::Harness;

// A harness with the floor and a first-person player already built. The pointers refer to
// components in the harness's scene, so they must not be used after it.
struct PlayerScene {
    Harness h;
    CharacterController* cc = nullptr;
    FirstPersonController* fp = nullptr;

    // The default start is 1 unit above the floor, so a test that uses it begins with the player
    // falling.
    explicit PlayerScene(const Vector3& feet = Vector3(0.0f, 1.0f, 0.0f)) {
        h.Build([&](Scene& s) {
            MakeFloor(s);
            cc = &MakePlayer(s, feet, true);
            fp = cc->sceneObject().GetComponent<FirstPersonController>();
        });
    }
    float feetY() const { return cc->transform().position().y; }
};

// The parameter tells whether the jump button stays held or is released after one frame.
class JumpTest : public ::testing::TestWithParam<bool> {};

TEST_P(JumpTest, FallsToTheFloorThenJumpsToJumpHeight) {
    const bool held = GetParam();
    PlayerScene p;
    // Long enough to fall the 1 unit and settle, so the rest height taken below is a standing
    // height.
    p.h.Advance(1.0);
    ASSERT_TRUE(p.fp->Grounded);
    ASSERT_TRUE(p.cc->isGrounded());
    const float rest = p.feetY();
    EXPECT_NEAR(rest, p.cc->skinWidth, 0.02f);

    p.fp->jump = true;
    float peak = rest;
    bool leftGround = false;
    for (int i = 0; i < 90; ++i) {  // up and down again takes about 0.8 s
        p.h.Step();
        if (!held) p.fp->jump = false;
        peak = std::max(peak, p.feetY());
        // Remembered across frames, since the player is also grounded before take-off. Without it
        // the check below could end the loop before the jump has begun.
        leftGround |= !p.cc->isGrounded();
        // Stopping at the first landing keeps a second jump out of the peak and out of the
        // grounded checks after the loop.
        if (held && leftGround && p.cc->isGrounded()) break;  // a held button jumps again later
    }
    EXPECT_TRUE(leftGround);
    EXPECT_NEAR(peak - rest, p.fp->JumpHeight, 0.08f);
    EXPECT_TRUE(p.cc->isGrounded());
    EXPECT_NEAR(p.feetY(), rest, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Button, JumpTest, ::testing::Values(false, true),
                         [](const auto& p) { return std::string(p.param ? "Held" : "Tapped"); });

TEST(FirstPersonControllerTest, WalksAndSprintsAlongItsFacing) {
    // Each row pairs a body yaw with the world direction that forward input should then produce; a
    // yaw of 90 degrees turns forward into right.
    struct Row {
        bool sprint;
        float yaw;
        Vector3 heading;
    };
    for (const Row row : {Row{false, 0.0f, kForward}, Row{true, 90.0f, kRight}}) {
        PlayerScene p(Vector3(0.0f, 0.1f, 0.0f));
        p.cc->transform().SetRotation(Euler(0.0f, row.yaw, 0.0f));
        // Lets the player drop the last 0.1 units first, so that the fall does not count as
        // travel.
        p.h.Step(10);
        const Vector3 start = p.cc->transform().position();
        p.fp->move = Vector2(0.0f, 1.0f);
        p.fp->sprint = row.sprint;
        p.h.Advance(2.0);
        const float expected = row.sprint ? p.fp->SprintSpeed : p.fp->MoveSpeed;
        EXPECT_NEAR(p.fp->speed(), expected, 0.05f);
        const Vector3 travelled = p.cc->transform().position() - start;
        // Two seconds at full speed, with 0.6 units allowed for the time spent accelerating.
        EXPECT_GT(glm::dot(travelled, row.heading), expected * 2.0f - 0.6f);  // less the speed-up
        // Taking away the part along the heading leaves sideways drift and height change, and both
        // must be close to zero.
        EXPECT_NEAR(glm::length(travelled - row.heading * glm::dot(travelled, row.heading)), 0.0f,
                    0.02f);
        EXPECT_TRUE(p.fp->Grounded);
    }
}

TEST(FirstPersonControllerTest, CameraRotationTurnsBodyAndClampsPitch) {
    PlayerScene p;
    SceneObject& target = *p.fp->CameraTarget;
    // The horizontal part turns the whole body by 30 degrees. The vertical part would pitch far
    // past the limit, so it stops at the top clamp of 90 degrees and goes to the camera target
    // alone.
    p.fp->look = Vector2(30.0f, -1000.0f);
    p.fp->CameraRotation(1.0f);
    EXPECT_FLOAT_EQ(p.fp->pitch(), p.fp->TopClamp);
    EXPECT_NEAR(Angle(target.transform().localRotation(), Euler(90.0f, 0.0f, 0.0f)), 0.0f, 0.01f);
    EXPECT_NEAR(Angle(p.cc->transform().rotation(), Euler(0.0f, 30.0f, 0.0f)), 0.0f, 0.01f);

    p.fp->RotationSpeed = 0.5f;
    p.fp->look = Vector2(0.0f, 100.0f);
    p.fp->CameraRotation(1.0f);
    // Continues from the clamped pitch: 90 - 100 * 0.5 = 40. Had the pitch been stored unclamped,
    // this drag would not bring it back into range.
    EXPECT_FLOAT_EQ(p.fp->pitch(), 40.0f);

    p.fp->look = Vector2(0.05f, 0.05f);  // too small a drag to count
    p.fp->CameraRotation(1.0f);
    EXPECT_FLOAT_EQ(p.fp->pitch(), 40.0f);
    EXPECT_FLOAT_EQ(p.fp->rotationVelocity(), 0.0f);
}

TEST(FirstPersonControllerTest, WithoutACharacterControllerItLogsAndStays) {
    Harness h;
    SceneObject* o = nullptr;
    h.Build([&](Scene& s) {
        o = &s.CreateObject("Player");
        // Full forward input is set, so the unchanged position below shows that nothing moved the
        // object, not that nothing was asked for.
        o->AddComponent<FirstPersonController>().move = Vector2(0.0f, 1.0f);
    });
    h.Step(10);
    EXPECT_EQ(o->transform().position(), Vector3(0.0f));
    EXPECT_TRUE(h.log().Contains("needs a CharacterController"));
}

}  // namespace
}  // namespace character_test
