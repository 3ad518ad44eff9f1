/*
 * Calls the enter and exit methods of two hiding box components directly, steps frames, and reads
 * the result from the cat's transform, its controller, the box collider and the buttons. Setup
 * builds a wardrobe of the type under test and a HidingBox crate far away at x = 20, so a test can
 * see the effect both on the box in use and on one elsewhere. The tests never hand the cat to a
 * box, so the scene must have run some frames before its state means anything.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "mischief/HidingBox.h"
#include "mischief/UnlistedHidingBox.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Math.h"
#include "platform/physics/BoxCollider.h"

using namespace engine;

namespace {

struct Buttons {
    SceneObject* hide;
    SceneObject* comeOut;
};

// Two boxes along x, each turned to face +x, and the cat standing 2 units in front of the
// first. The cat is a capsule tagged "Player" (its controller for the boxes).
class BoxTest : public ::testing::Test {
protected:
    template <class Box>
    Box& MakeBox(Scene& s, const std::string& name, Vector3 at, Buttons& buttons) {
        SceneObject& o = s.CreateObject(name);
        o.transform().SetPosition(at);
        // A quarter turn about y makes the box's forward axis point along +x, which is why the
        // exit points below lie on the x axis.
        o.transform().SetEulerAngles({0, 90, 0});
        o.AddComponent<BoxCollider>();
        Box& box = o.AddComponent<Box>();
        buttons = {&s.CreateObject(name + "Hide"), &s.CreateObject(name + "ComeOut")};
        box.hideButton = buttons.hide;
        box.comeOutButton = buttons.comeOut;
        // For the wardrobe at the origin this gives (0, 0.2, 0). The height and the 180 degree
        // turn differ from the box's own pose, so the tests can tell the hide spot from the box
        // itself.
        box.hidePosition = at + Vector3(0, 0.2f, 0);
        box.hideRotation = {0, 180, 0};
        return box;
    }
    template <class Box>
    Box& Setup() {
        // The scene owns both boxes. The returned reference is good only while the harness and the
        // box's object live.
        Box* first = nullptr;
        h.Build([&](Scene& s) {
            first = &MakeBox<Box>(s, "Wardrobe", {0, 0, 0}, firstButtons);
            other = &MakeBox<HidingBox>(s, "Crate", {20, 0, 0}, otherButtons);
            SceneObject& cat = s.CreateObject("Cat");
            cat.SetTag("Player");
            cat.transform().SetPosition({2, 0, 0});
            controller = &cat.AddComponent<CharacterController>();
        });
        // Lets the new components run before a test calls EnterHiding or ExitHiding straight on
        // the box.
        h.Step(2);
        return *first;
    }
    // Valid only after Setup, because controller is null until then.
    Transform& cat() const { return controller->transform(); }

    testing_support::Harness h;
    Buttons firstButtons{};
    Buttons otherButtons{};
    HidingBox* other = nullptr;
    CharacterController* controller = nullptr;
};

TEST_F(BoxTest, TheHideButtonShowsOnlyWhileTheCatIsWithinTheRadius) {
    HidingBox& box = Setup<HidingBox>();
    struct Case {
        float x;
        bool shown;
    };
    // The cat goes in, out, in and out again, so the button has to come back as well as go away.
    // The wardrobe stands at x = 0, so x is the distance: 3.2 is still inside the radius and 4.5
    // is outside.
    for (const Case& c :
         {Case{2.0f, true}, Case{4.5f, false}, Case{3.2f, true}, Case{9.0f, false}}) {
        cat().SetPosition({c.x, 0, 0});
        h.Step();
        EXPECT_EQ(firstButtons.hide->activeSelf(), c.shown) << "cat at x = " << c.x;
        EXPECT_FALSE(firstButtons.comeOut->activeSelf());
    }
    // The fixture never sets player, so this shows that the box found the cat itself.
    EXPECT_EQ(box.player.get(), &cat());
}

TEST_F(BoxTest, HidingFreezesTheCatAtTheSpotAndOnlyTheFirstPressCounts) {
    HidingBox& box = Setup<HidingBox>();
    // The crate's buttons are switched on by hand, so that finding them off later means something.
    otherButtons.hide->SetActive(true);
    otherButtons.comeOut->SetActive(true);
    box.ExitHiding();  // not inside: nothing
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Cat left the hiding box: Wardrobe"), 0);

    box.EnterHiding();
    // A second press while already inside must not hide the cat again. The single log line at the
    // end proves it.
    box.EnterHiding();
    h.Step();
    EXPECT_TRUE(box.isPlayerInside);
    EXPECT_EQ(cat().position(), Vector3(0, 0.2f, 0));
    EXPECT_NEAR(cat().eulerAngles().y, 180.0f, 1e-3f);
    EXPECT_FALSE(controller->enabled());
    EXPECT_FALSE(box.boxCollider->enabled());
    EXPECT_FALSE(firstButtons.hide->activeSelf());
    EXPECT_TRUE(firstButtons.comeOut->activeSelf());
    EXPECT_FALSE(otherButtons.hide->activeSelf());
    EXPECT_FALSE(otherButtons.comeOut->activeSelf());
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Cat is hiding in Wardrobe"), 1);
}

TEST_F(BoxTest, AHidingBoxLetsTheCatOutTwoAndAHalfUnitsInFront) {
    HidingBox& box = Setup<HidingBox>();
    box.EnterHiding();
    h.Step();
    box.ExitHiding();
    h.Step();
    // The box is at the origin facing +x, so 2.5 units in front is (2.5, 0, 0). The height is back
    // at 0 and not at the 0.2 of the hide spot.
    EXPECT_NEAR(Distance(cat().position(), Vector3(2.5f, 0, 0)), 0.0f, 1e-4f);
    EXPECT_FALSE(box.isPlayerInside);
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(box.boxCollider->enabled());
    // Within the radius again: the next frames keep the hide button up.
    EXPECT_TRUE(firstButtons.hide->activeSelf());
    EXPECT_FALSE(firstButtons.comeOut->activeSelf());
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Cat left the hiding box: Wardrobe"), 1);
}

TEST_F(BoxTest, ItsTwinLetsTheCatOutOneAndAHalfUnitsInFrontAndHidesOnlyHidingBoxButtons) {
    UnlistedHidingBox& box = Setup<UnlistedHidingBox>();
    otherButtons.hide->SetActive(true);
    box.EnterHiding();
    h.Step();
    EXPECT_FALSE(otherButtons.hide->activeSelf());  // a HidingBox elsewhere loses its buttons
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Cat is hiding in Wardrobe"), 1);
    box.ExitHiding();
    h.Step();
    // The same wardrobe and the same facing as for HidingBox, but this type uses 1.5 units, giving
    // (1.5, 0, 0).
    EXPECT_NEAR(Distance(cat().position(), Vector3(1.5f, 0, 0)), 0.0f, 1e-4f);
    EXPECT_TRUE(firstButtons.hide->activeSelf());
    EXPECT_EQ(h.log().Count(LogLevel::Info, "Cat left the hiding box: Wardrobe"), 1);
}

TEST_F(BoxTest, HidingInAHidingBoxLeavesATwinsButtonsAlone) {
    UnlistedHidingBox* twin = nullptr;
    Buttons twinButtons{};
    h.Build([&](Scene& s) {
        twin = &MakeBox<UnlistedHidingBox>(s, "Basket", {-20, 0, 0}, twinButtons);
    });
    HidingBox& box = Setup<HidingBox>();
    // Switched on only after Setup has stepped its frames, so those frames cannot have changed it.
    twinButtons.comeOut->SetActive(true);
    box.EnterHiding();
    // Read with no frame in between, so it shows what the EnterHiding call alone did to the twin's
    // button.
    EXPECT_TRUE(twinButtons.comeOut->activeSelf());
    EXPECT_FALSE(twin->isPlayerInside);
}

}  // namespace
