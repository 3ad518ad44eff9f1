/*
 * Checks which errand buttons the story scene offers for what the cat's hand has in view. The
 * constructor puts the eye, the toddler and the errand chain in place, and a test then adds a
 * trigger volume further along the same line of sight. Offered runs one frame and reads the three
 * buttons, so a change to the scene must be made before that call. The harness gets the story
 * scene's name because some behaviours act by the active scene's name.
 */
#include <gtest/gtest.h>

#include <string>

#include "Harness.h"
#include "platform/anim/Camera.h"
#include "platform/character/CharacterController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/CatHand.h"
#include "story/TaskManager.h"

using namespace engine;

namespace {

// The cat's hand in the story scene, looking along +z, with the errand chain's buttons and
// one errand trigger volume in front of it per test.
class StoryHandTest : public ::testing::Test {
protected:
    StoryHandTest() {
        h.Build([&](Scene& s) {
            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            SceneObject& button = s.CreateObject("Pick up", &canvas.transform());
            button.AddComponent<RectTransform>();
            pickup = &button.AddComponent<Button>();

            SceneObject& cat = s.CreateObject("Cat");
            cat.SetTag("Player");
            auto& capsule = cat.AddComponent<CharacterController>();
            capsule.radius = 0.2f;
            capsule.height = 0.5f;
            capsule.center = {0, 0.25f, 0};
            SceneObject& eye = s.CreateObject("Eye", &cat.transform());
            eye.SetTag("MainCamera");
            // Height 0.5 is also that of the toddler and the triggers, so a level look along +z
            // meets their centres.
            eye.transform().SetLocalPosition({0, 0.5f, 0});
            eye.AddComponent<Camera>();
            SceneObject& hold = s.CreateObject("Hold", &eye.transform());
            hold.transform().SetLocalPosition({0, -0.1f, 0.6f});
            hand = &cat.AddComponent<CatHand>();
            hand->holdPosition = &hold.transform();
            hand->pickupButton = pickup;

            errands = &s.CreateObject("Errands").AddComponent<TaskManager>();
            // The buttons start out active, so an empty answer from Offered means they were
            // switched off, not that they never showed.
            for (auto* slot :
                 {&errands->bedButton, &errands->kitchenButton, &errands->babyRoomButton}) {
                *slot = &s.CreateObject("ErrandButton");
            }
            toddler = &s.CreateObject("Toddler");
            toddler->SetTag("Interactable");
            toddler->transform().SetPosition({0, 0.5f, 1.5f});
            toddler->AddComponent<BoxCollider>().size = Vector3(0.3f);
            toddler->AddComponent<Rigidbody>().mass = 2.0f;
            errands->toddler = toddler;
            errands->babyBoy = &s.CreateObject("CarriedToddler");
            errands->babyBoy->SetActive(false);
        });
        h.Step();
    }

    SceneObject& Trigger(const char* tag) {
        SceneObject& o = h.scene().CreateObject(tag);
        o.SetTag(tag);
        // The 1.0 cube reaches from z 1.5 to 2.5, while the toddler's 0.3 cube starts at 1.35. A
        // toddler still standing there would be in front of the trigger.
        o.transform().SetPosition({0, 0.5f, 2.0f});
        auto& box = o.AddComponent<BoxCollider>();
        box.size = Vector3(1.0f);
        box.isTrigger = true;
        return o;
    }
    // Which errand buttons the hand offers this frame: "b", "k", "r".
    std::string Offered() {
        h.Step();
        std::string out;
        if (errands->bedButton->activeSelf()) out += "b";
        if (errands->kitchenButton->activeSelf()) out += "k";
        if (errands->babyRoomButton->activeSelf()) out += "r";
        return out;
    }

    testing_support::Harness h{1.0 / 90.0, "StoryModeScene"};
    CatHand* hand = nullptr;
    Button* pickup = nullptr;
    TaskManager* errands = nullptr;
    SceneObject* toddler = nullptr;
};

TEST_F(StoryHandTest, TakingTheToddlerOpensTheBedButtonOnlyWhileTheBedIsInView) {
    EXPECT_EQ(Offered(), "");
    // Called directly, without going through the pickup button. Taking the toddler swaps objects:
    // the one in the scene is hidden and the carried one is shown.
    hand->PickupObject();
    ASSERT_TRUE(hand->isHolding);
    EXPECT_TRUE(errands->isToddlerPicked());
    EXPECT_FALSE(toddler->activeSelf());
    EXPECT_TRUE(errands->babyBoy->activeSelf());

    SceneObject& bed = Trigger("ToddlerBedTrigger");
    EXPECT_EQ(Offered(), "b");
    bed.transform().SetPosition({0, 0.5f, -5.0f});  // looking away hides it next frame
    EXPECT_EQ(Offered(), "");
}

TEST_F(StoryHandTest, TheLaterErrandTriggersOfferNothingBeforeTheirErrandIsDue) {
    // Hiding the toddler by hand is not picking it up, so no errand has begun and even the bed
    // trigger must offer nothing.
    toddler->SetActive(false);  // nothing between the cat and the trigger
    for (const char* tag : {"KitchenTrigger", "BabyRoomTrigger", "ToddlerBedTrigger"}) {
        SCOPED_TRACE(tag);
        SceneObject& place = Trigger(tag);
        EXPECT_EQ(Offered(), "");
        // The step gives the removal a frame to go through before the next trigger is built in the
        // same place.
        Destroy(place);
        h.Step();
    }
}

}  // namespace
