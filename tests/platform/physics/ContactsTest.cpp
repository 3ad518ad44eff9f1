// Contacts and triggers as the behaviours on both sides see them.

#include <gtest/gtest.h>

#include "PhysicsFixtures.h"

namespace physics_test {
namespace {

using testing_support::Harness;

// Throws, drops and pushes bodies in small scenes, or takes the support from under them, then
// checks which contact calls the behaviours heard and where the bodies ended up. Build creates the
// scene and hands pointers to its parts out to the test, Step and Advance run it, and ContactLog
// keeps what was heard meanwhile. The parameterised suites run one scenario with several ways of
// ending a contact. The time run before a check matters: a body must have landed or settled before
// its log or position means anything.
struct Landing {
    const char* ending;
    bool destroy;  // else the ball is kicked away upwards
};

class ThrownBodyTest : public ::testing::TestWithParam<Landing> {};

TEST_P(ThrownBodyTest, LandingReachesBothSidesOnceAndEndsWithExit) {
    Harness h;
    ContactLog* floorLog = nullptr;
    ContactLog* ballLog = nullptr;
    Rigidbody* ball = nullptr;
    h.Build([&](Scene& s) {
        floorLog = &MakeFloor(s, "Ground").sceneObject().AddComponent<ContactLog>();
        ball = &MakeBall(s, "Vase", Vector3(0.0f, 1.5f, 0.0f));
        ballLog = &ball->sceneObject().AddComponent<ContactLog>();
    });
    h.Step();
    ball->AddForce(Vector3(1.5f, 3.0f, 0.0f), ForceMode::Impulse);

    h.Advance(3.0);  // thrown up, lands, bounces a little, comes to rest
    // Stops the test here if there was no landing, because front() and back() below need entries
    // to read.
    ASSERT_EQ(ballLog->Count("enter:Ground"), 1);
    EXPECT_EQ(floorLog->Count("enter:Vase"), 1);
    EXPECT_EQ(ballLog->enterTags.front(), "Ground");
    EXPECT_NEAR(ballLog->enterPoints.front().y, 0.0f, 0.02f);
    EXPECT_GT(ballLog->enterPoints.front().x, 0.3f);        // it travelled before landing
    EXPECT_TRUE(ballLog->events.back() == "enter:Ground");  // resting: no exit yet

    if (GetParam().destroy) {
        Destroy(ball->sceneObject());
        // From here on only the floor's log is read, since the ball and its own log may be gone
        // with the destroyed object.
        h.Step();
    } else {
        ball->SetVelocity(Vector3(0.0f, 8.0f, 0.0f));
        // At 90 steps a second, five steps are about 0.056 s, which lifts the ball roughly 0.4
        // clear of the floor.
        h.Step(5);
    }
    EXPECT_EQ(floorLog->Count("exit:Vase"), 1);
    EXPECT_EQ(floorLog->Count("enter:Vase"), 1);
    // The kicked ball is still in the air after these steps, so a second exit could only be a
    // repeated report of the first.
    h.Step(10);
    EXPECT_EQ(floorLog->Count("exit:Vase"), 1);
}

// The lambda turns each ending into the test's name suffix, which GoogleTest requires to be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Endings, ThrownBodyTest,
                         ::testing::Values(Landing{"destroyed", true}, Landing{"kicked", false}),
                         [](const auto& p) { return std::string(p.param.ending); });

TEST(ContactsTest, ChildColliderReportsToItsObjectAndToTheBodyObject) {
    Harness h;
    ContactLog* bodyLog = nullptr;
    ContactLog* partLog = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        SceneObject& root = s.CreateObject("Chair");
        root.transform().SetPosition(Vector3(0.0f, 1.0f, 0.0f));
        // The root has a body but no collider of its own, so what its log hears must come through
        // the leg.
        root.AddComponent<Rigidbody>();
        bodyLog = &root.AddComponent<ContactLog>();
        SceneObject& leg = s.CreateObject("Leg", &root.transform());
        // The leg's centre is 0.3 below the body and its half height is 0.1, which puts its bottom
        // 0.4 below the body.
        leg.transform().SetLocalPosition(Vector3(0.0f, -0.3f, 0.0f));
        leg.AddComponent<BoxCollider>().size = Vector3(0.2f);
        partLog = &leg.AddComponent<ContactLog>();
    });
    h.Advance(1.5);
    EXPECT_EQ(bodyLog->Count("enter:Floor"), 1);
    EXPECT_EQ(partLog->Count("enter:Floor"), 1);
    // The leg's bottom rests on the floor: the body came to rest 0.4 above it.
    EXPECT_NEAR(bodyLog->transform().position().y, 0.4f, 0.03f);
}

struct SwitchOff {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the collider is
    // passed in, as the shelf does not exist until the test builds its scene.
    void (*apply)(Collider&, bool on);
};

class SwitchedOffTest : public ::testing::TestWithParam<SwitchOff> {};

TEST_P(SwitchedOffTest, SupportStopsCollidingAndReportsExit) {
    Harness h;
    BoxCollider* shelf = nullptr;
    ContactLog* ballLog = nullptr;
    Rigidbody* ball = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        // The top face is at 1.0 + 0.1 = 1.1, so a ball of radius 0.25 rests on it at 1.35.
        shelf = &MakeBox(s, "Shelf", Vector3(0.0f, 1.0f, 0.0f), Vector3(2.0f, 0.2f, 2.0f));
        ball = &MakeBall(s, "Ball", Vector3(0.0f, 1.5f, 0.0f));
        ballLog = &ball->sceneObject().AddComponent<ContactLog>();
    });
    h.Advance(1.0);
    ASSERT_EQ(ballLog->Count("enter:Shelf"), 1);
    ASSERT_NEAR(ball->transform().position().y, 1.35f, 0.02f);

    GetParam().apply(*shelf, false);
    EXPECT_EQ(ballLog->Count("exit:Shelf"), 1);  // at once, not a step later
    h.Advance(1.0);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);  // fell through to the floor
    // Still one: the ball did not touch the shelf again on its way down.
    EXPECT_EQ(ballLog->Count("enter:Shelf"), 1);
    EXPECT_EQ(ballLog->Count("enter:Floor"), 1);

    // The ball now lies on the floor with its top at 0.5, below the shelf's underside at 0.9, so
    // the shelf comes back without overlapping it.
    GetParam().apply(*shelf, true);
    h.Step();
    EXPECT_TRUE(Physics::Raycast(Vector3(0.0f, 3.0f, 0.0f), kDown).has_value());
    // The shelf lies above the ball on this line, so it is the first thing a ray from y = 3 meets.
    EXPECT_EQ(Physics::Raycast(Vector3(0.0f, 3.0f, 0.0f), kDown)->collider, shelf);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SwitchedOffTest,
    ::testing::Values(SwitchOff{"ComponentDisabled",
                                [](Collider& c, bool on) { c.SetEnabled(on); }},
                      SwitchOff{"ObjectDeactivated",
                                [](Collider& c, bool on) { c.sceneObject().SetActive(on); }}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(ContactsTest, BodyAsleepOnAMovedStaticColliderFalls) {
    Harness h;
    BoxCollider* shelf = nullptr;
    Rigidbody* ball = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        shelf = &MakeBox(s, "Shelf", Vector3(0.0f, 1.0f, 0.0f), Vector3(2.0f, 0.2f, 2.0f));
        // Starts 0.05 above its resting height of 1.35, so it settles quickly and has time to fall
        // asleep.
        ball = &MakeBall(s, "Ball", Vector3(0.0f, 1.4f, 0.0f));
    });
    h.Advance(4.0);
    // Without this check the fall below could be that of a ball which was still awake, and would
    // say nothing about waking.
    ASSERT_TRUE(ball->IsSleeping());
    // The shelf now spans x 4 to 6, well away from the ball at x = 0.
    shelf->transform().SetPosition(Vector3(5.0f, 1.0f, 0.0f));
    h.Advance(1.0);
    EXPECT_NEAR(ball->transform().position().y, 0.25f, 0.02f);
}

TEST(ContactsTest, KinematicBodyMovedByItsTransformPushesADynamicOne) {
    Harness h;
    Rigidbody* pusher = nullptr;
    Rigidbody* crate = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s);
        SceneObject& p = s.CreateObject("Pusher");
        p.transform().SetPosition(Vector3(-2.0f, 0.5f, 0.0f));
        p.AddComponent<BoxCollider>();
        pusher = &p.AddComponent<Rigidbody>();
        pusher->isKinematic = true;
        SceneObject& c = s.CreateObject("Crate");
        c.transform().SetPosition(Vector3(0.0f, 0.25f, 0.0f));
        c.AddComponent<BoxCollider>().size = Vector3(0.5f);
        crate = &c.AddComponent<Rigidbody>();
    });
    // Lets the crate settle first, so that startX holds no movement from its landing.
    h.Advance(0.5);
    const float startX = crate->transform().position().x;
    for (int i = 0; i < 180; ++i) {  // 2 s at 1.5 m/s
        // The pusher's front starts at x = -1.5 and the crate's near face at -0.25. Of the 3 m
        // travelled, 1.25 m closes the gap and about 1.75 m pushes the crate.
        pusher->transform().Translate(Vector3(1.5f / 90.0f, 0.0f, 0.0f), Space::World);
        h.Step();
    }
    const float pusherFront = pusher->transform().position().x + 0.5f;
    EXPECT_GT(crate->transform().position().x, startX + 1.0f);
    EXPECT_GE(crate->transform().position().x - 0.25f, pusherFront - 0.05f);  // not overrun
    EXPECT_NEAR(crate->transform().position().y, 0.25f, 0.1f);
}

TEST(ContactsTest, IgnoredLayerPairPassesThrough) {
    Harness h;
    Rigidbody* ghost = nullptr;
    Rigidbody* solid = nullptr;
    h.Build([&](Scene& s) {
        s.GetOrAddSystem<PhysicsWorld>().IgnoreLayerCollision(8, 10);
        MakeFloor(s).sceneObject().SetLayer(8);
        ghost = &MakeBall(s, "Ghost", Vector3(0.0f, 1.0f, 0.0f));
        ghost->sceneObject().SetLayer(10);
        ghost->useGravity = true;
        solid = &MakeBall(s, "Solid", Vector3(2.0f, 1.0f, 0.0f));
        // Layer 9 is not in the ignored pair, so this ball must land, which shows that the floor
        // does stop other bodies.
        solid->sceneObject().SetLayer(9);
    });
    h.Advance(1.0);
    // The floor reaches from y = 0 down to -1, so the ghost's centre has passed right through it.
    EXPECT_LT(ghost->transform().position().y, -1.0f);
    EXPECT_NEAR(solid->transform().position().y, 0.25f, 0.02f);
    // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(10, 8));
}

// Hears only the end of a contact.
class ExitOnly : public Behaviour {
public:
    int exits = 0;
    void OnCollisionExit(const Collision&) override { ++exits; }
};

TEST(ContactsTest, ABehaviourWithOneContactCallHearsItAndOneAddedLaterHearsTheNextContacts) {
    Harness h;
    Rigidbody* ball = nullptr;
    ExitOnly* exitOnly = nullptr;
    h.Build([&](Scene& s) {
        MakeFloor(s, "Ground");
        ball = &MakeBall(s, "Vase", Vector3(0.0f, 0.6f, 0.0f));
        exitOnly = &ball->sceneObject().AddComponent<ExitOnly>();
    });
    h.Advance(1.0);  // lands and rests: enter and stays reach it and find nothing of its own
    // Added while the ball is already resting, so the log has missed this contact's enter but must
    // still hear its exit.
    ContactLog* lateLog = &ball->sceneObject().AddComponent<ContactLog>();
    ball->SetVelocity(Vector3(0.0f, 8.0f, 0.0f));
    h.Step(5);
    EXPECT_EQ(exitOnly->exits, 1);
    EXPECT_EQ(lateLog->Count("exit:Ground"), 1);
    // A kick of 8 m/s brings the ball back after about 1.6 s, so this is long enough for the
    // second landing.
    h.Advance(2.0);
    EXPECT_EQ(lateLog->Count("enter:Ground"), 1);  // it comes down again
}

}  // namespace
}  // namespace physics_test
