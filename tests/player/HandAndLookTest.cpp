#include <gtest/gtest.h>

#include "Harness.h"
#include "mischief/GrannyHitHandler.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/character/CharacterController.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "player/PlayerManager.h"

using namespace engine;

namespace {

// A floor, the cat looking along +z from the origin with its eye at 0.5 m, its hand and
// buttons, and whatever props a test places in front of it.
class HandTest : public ::testing::Test {
protected:
    HandTest() {
        h.Build([&](Scene& s) {
            SceneObject& floor = s.CreateObject("Floor");
            floor.SetTag("Ground");
            floor.transform().SetPosition({0, -0.05f, 0});
            floor.AddComponent<BoxCollider>().size = {40, 0.1f, 40};

            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            pickup = &Button(s, canvas, "Pick up", {1000, 200});
            tear = &Button(s, canvas, "Tear", {1100, 200});

            cat = &s.CreateObject("Cat");
            cat->SetTag("Player");
            auto& capsule = cat->AddComponent<CharacterController>();
            capsule.radius = 0.2f;
            capsule.height = 0.5f;
            capsule.center = {0, 0.25f, 0};
            cat->AddComponent<Animator>().AddBool("Scratch");
            cat->AddComponent<PlayerManager>();
            SceneObject& eye = s.CreateObject("Eye", &cat->transform());
            eye.SetTag("MainCamera");
            eye.transform().SetLocalPosition({0, 0.5f, 0});
            eye.AddComponent<Camera>();
            SceneObject& hold = s.CreateObject("Hold", &eye.transform());
            hold.transform().SetLocalPosition({0, -0.1f, 0.6f});

            hand = &cat->AddComponent<CatHand>();
            hand->holdPosition = &hold.transform();
            hand->pickupButton = pickup;
            hand->tearButton = tear;
            controller = &cat->AddComponent<CatController>();
            controller->CameraTarget = &eye;
            controller->pThrow = hand;
        });
        h.Step();
    }

    engine::Button& Button(Scene& s, SceneObject& canvas, const char* name, Vector2 at) {
        SceneObject& o = s.CreateObject(name, &canvas.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorAt({0, 0});
        rt.anchoredPosition = at;
        rt.sizeDelta = {80, 80};
        o.AddComponent<Image>();
        return o.AddComponent<engine::Button>();
    }

    SceneObject& Prop(const char* name, const char* tag, Vector3 at, float size, bool body) {
        SceneObject& o = h.scene().CreateObject(name);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = Vector3(size);
        if (body) o.AddComponent<Rigidbody>().mass = 0.5f;
        return o;
    }

    void Touch(int finger, TouchPhase phase, Vector2 p, int frames = 1) {
        input.InjectTouch(finger, phase, p);
        h.Step(frames);
    }
    void Press(engine::Button& b) {
        const Vector2 p = b.GetComponent<RectTransform>()->screenRect().center();
        Touch(9, TouchPhase::Began, p);
        Touch(9, TouchPhase::Ended, p);
    }
    float Yaw() const { return cat->transform().eulerAngles().y; }

    testing_support::Harness h;
    Input& input = h.engine().AddService<Input>();
    EventSystem& events = h.engine().AddService<EventSystem>(input);
    SceneObject* cat = nullptr;
    CatHand* hand = nullptr;
    CatController* controller = nullptr;
    engine::Button* pickup = nullptr;
    engine::Button* tear = nullptr;
};

TEST_F(HandTest, PicksUpWhatTheCentreRayHitsAndATapThrowsItUpwards) {
    SceneObject& vase = Prop("Vase", "Destroy", {0, 0.5f, 1.5f}, 0.25f, true);
    h.Step();
    EXPECT_TRUE(pickup->sceneObject().activeSelf());
    Press(*pickup);
    ASSERT_TRUE(hand->isHolding);
    EXPECT_EQ(hand->heldObject.get(), &vase);
    EXPECT_FALSE(pickup->sceneObject().activeSelf());

    // A tap low on the right half still throws with at least 0.3 x 15 upwards.
    controller->LookingAround(true);
    Touch(1, TouchPhase::Began, {1000, 50});
    Touch(1, TouchPhase::Ended, {1000, 50});
    EXPECT_FALSE(hand->isHolding);
    EXPECT_FALSE(controller->lookingAround());
    h.Step();
    EXPECT_GT(vase.GetComponent<Rigidbody>()->velocity().y, 4.0f * 0.9f);
    // Whatever leaves the hand can hit Granny.
    EXPECT_EQ(vase.GetComponents<GrannyHitHandler>().size(), 1u);
}

TEST_F(HandTest, OnTheDesktopAClickOnTheViewThrowsAndACapturedPointerLooks) {
    Prop("Ball", "Interactable", {0, 0.5f, 1.5f}, 0.25f, true);
    h.Step();
    Press(*pickup);
    ASSERT_TRUE(hand->isHolding);
    input.InjectMouseMove({640, 400});
    input.InjectMouseButton(MouseButton::Left, true);
    h.Step();
    input.InjectMouseButton(MouseButton::Left, false);
    h.Step();
    EXPECT_EQ(input.controlScheme(), ControlScheme::KeyboardMouse);
    EXPECT_FALSE(hand->isHolding);

    const float yaw = Yaw();
    input.SetPointerCaptured(true);
    input.InjectMouseMove({700, 400});
    h.Step();
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 1.0f);
}

TEST_F(HandTest, ADragThatEndsOnTheRightTurnsTheViewButDoesNotThrow) {
    Prop("Ball", "Interactable", {0, 0.5f, 1.5f}, 0.25f, true);
    h.Step();
    Press(*pickup);
    ASSERT_TRUE(hand->isHolding);
    const float yaw = Yaw();
    controller->LookingAround(true);
    Touch(1, TouchPhase::Began, {900, 300});
    Touch(1, TouchPhase::Moved, {960, 300});
    Touch(1, TouchPhase::Ended, {960, 300});
    EXPECT_TRUE(hand->isHolding);
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 0.1f);
}

TEST_F(HandTest, TheRightFingerLooksEvenWhenItTouchedDownSecond) {
    controller->LookingAround(true);
    Touch(1, TouchPhase::Began, {200, 200});  // the thumb on the stick side
    Touch(2, TouchPhase::Began, {900, 300});
    const float yaw = Yaw();
    input.InjectTouch(1, TouchPhase::Moved, {150, 200});
    Touch(2, TouchPhase::Moved, {1000, 300});
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 0.5f);

    // Less than 0.1 pixel a frame does not turn the view.
    const float still = Yaw();
    Touch(2, TouchPhase::Moved, {1000.05f, 300});
    EXPECT_FLOAT_EQ(Yaw(), still);
}

TEST_F(HandTest, TheTearReachesTwoMetresAndTheSphereFindsWhatTheRayMisses) {
    SceneObject& far = Prop("Far cushion", "Tear", {0, 0.5f, 2.5f}, 0.3f, false);
    h.Step();
    EXPECT_TRUE(tear->sceneObject().activeSelf());  // shown at 2.5 m
    Press(*tear);
    h.Step();
    EXPECT_TRUE(far.alive());  // nothing torn: the tear ray stops at 2 m
    Destroy(far);

    // A ball just off the centre ray: the sphere offers it, the thin ray cannot take it.
    Prop("Ball", "Interactable", {0.28f, 0.5f, 1.5f}, 0.2f, false);
    h.Step(2);
    EXPECT_TRUE(pickup->sceneObject().activeSelf());
    Press(*pickup);
    EXPECT_FALSE(hand->isHolding);
}

}  // namespace
