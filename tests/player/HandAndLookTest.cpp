/*
 * Plays the cat's hand and view through injected touches, mouse and gamepad input, and checks what
 * is picked up, thrown or torn and how far the view turns. Most tests share a small world with a
 * floor, a cat and two buttons: they place props, step a frame so the hand can offer a button,
 * press it and then look at the hand, the log or the cat's yaw. The look speed tests build a barer
 * world for each frame rate. The stored look sensitivity outlives a single harness, so whoever
 * changes it puts the default back.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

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
#include "player/Crosshair.h"
#include "player/PlayerManager.h"
#include "settings/LookSpeedSlider.h"
#include "settings/PrefKeys.h"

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
            // Half of the 0.1 m thickness below zero, so the top of the floor is at y = 0, where
            // the cat's capsule also begins (centre 0.25 m, height 0.5 m).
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
            // A child of the eye, so a held object follows the view; at the start this point is at
            // (0, 0.4, 0.6) in the world.
            hold.transform().SetLocalPosition({0, -0.1f, 0.6f});

            hand = &cat->AddComponent<CatHand>();
            hand->holdPosition = &hold.transform();
            hand->pickupButton = pickup;
            hand->tearButton = tear;
            controller = &cat->AddComponent<CatController>();
            controller->CameraTarget = &eye;
            // Connects the controller to the hand, so that a tap seen by the controller can throw
            // what the hand holds.
            controller->pThrow = hand;
        });
        // Runs one frame so that the components have started before a test places props or presses
        // anything.
        h.Step();
    }

    // This method's name hides the type of the same name inside the class, which is why the type
    // is written engine::Button here. The element's lower-left corner is at `at`, so "Pick up"
    // covers x 1000 to 1080 and y 200 to 280.
    engine::Button& Button(Scene& s, SceneObject& canvas, const char* name, Vector2 at) {
        SceneObject& o = s.CreateObject(name, &canvas.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorAt({0, 0});
        rt.anchoredPosition = at;
        rt.sizeDelta = {80, 80};
        o.AddComponent<Image>();
        return o.AddComponent<engine::Button>();
    }

    // Without a body the prop is a collider only and hangs where it was placed; with one it can
    // fall and take a throw's velocity. The size is the full edge length: 0.25 at z = 1.5 puts the
    // front face at 1.375.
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
    // Taps the button's centre with finger 9, which no test uses for looking, so the tap cannot be
    // mixed up with a view finger. The button has to be active, or the touch does not reach it.
    void Press(engine::Button& b) {
        const Vector2 p = b.GetComponent<RectTransform>()->screenRect().center();
        Touch(9, TouchPhase::Began, p);
        Touch(9, TouchPhase::Ended, p);
    }
    // In degrees; tests compare two yaws with DeltaAngle, so passing from 0 to just below 360
    // counts as a small turn.
    float Yaw() const { return cat->transform().eulerAngles().y; }
    // A tap on the view throws what the hand holds, far off to the side.
    void ThrowAway() {
        // This scene has no look area to tell the controller that a view touch begins, so the
        // tests make that call themselves before the touch. The tap point is on the right half and
        // clear of both buttons.
        controller->LookingAround(true);
        Touch(1, TouchPhase::Began, {1200, 600});
        Touch(1, TouchPhase::Ended, {1200, 600});
    }

    // Has to stay above input and events: members are initialized in the order of declaration, and
    // both are services added to this harness's engine.
    testing_support::Harness h;
    Input& input = h.engine().AddService<Input>();
    EventSystem& events = h.engine().AddService<EventSystem>(input);
    SceneObject* cat = nullptr;
    CatHand* hand = nullptr;
    CatController* controller = nullptr;
    engine::Button* pickup = nullptr;
    engine::Button* tear = nullptr;
    // Set only by the test that builds a crosshair; null in the others.
    Crosshair* crosshair = nullptr;
};

TEST_F(HandTest, PicksUpWhatTheCentreRayHitsAndATapThrowsItUpwards) {
    SceneObject& vase = Prop("Vase", "Destroy", {0, 0.5f, 1.5f}, 0.25f, true);
    h.Step();
    EXPECT_TRUE(pickup->sceneObject().activeSelf());
    Press(*pickup);
    // An assertion, because the throw below would prove nothing with an empty hand.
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
    // The limit of 3.6 stays below the 4.5 of the smallest throw, to leave room for what the
    // object loses in the frames since.
    EXPECT_GT(vase.GetComponent<Rigidbody>()->velocity().y, 4.0f * 0.9f);
    // Whatever leaves the hand can hit Granny.
    EXPECT_EQ(vase.GetComponents<GrannyHitHandler>().size(), 1u);
}

TEST_F(HandTest, OnTheDesktopAClickOnTheViewThrowsAndACapturedPointerLooks) {
    Prop("Ball", "Interactable", {0, 0.5f, 1.5f}, 0.25f, true);
    h.Step();
    Press(*pickup);
    ASSERT_TRUE(hand->isHolding);
    // Over neither button, so the click belongs to the view. No LookingAround call is needed for
    // the mouse.
    input.InjectMouseMove({640, 400});
    input.InjectMouseButton(MouseButton::Left, true);
    h.Step();
    input.InjectMouseButton(MouseButton::Left, false);
    h.Step();
    EXPECT_EQ(input.controlScheme(), ControlScheme::KeyboardMouse);
    EXPECT_FALSE(hand->isHolding);

    const float yaw = Yaw();
    input.SetPointerCaptured(true);
    // 60 pixels to the right of the last position, with no button held: the capture alone makes
    // the movement turn the view.
    input.InjectMouseMove({700, 400});
    h.Step();
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 1.0f);
}

TEST_F(HandTest, ARightPressWithoutMovementLeavesTheViewWhereItWas) {
    // The pointer rests off centre; the right button captures it, and the window puts it in
    // the middle of the view, as it does on every press.
    input.InjectMouseMove({300, 200});
    h.Step();
    const float yaw = Yaw();
    const float pitch = controller->pitch();
    input.SetPointerCaptured(true);
    // A warp sets the position without counting as movement. As a move, this jump of 340 by 160
    // pixels would swing the view on every right press.
    input.InjectMouseWarp({640, 360});
    input.InjectMouseButton(MouseButton::Right, true);
    // Three frames, so that a turn arriving a frame late would show as well.
    h.Step(3);
    EXPECT_FLOAT_EQ(Yaw(), yaw);
    EXPECT_FLOAT_EQ(controller->pitch(), pitch);
    // Only movement turns it: 40 pixels to the right.
    input.InjectMouseMove({680, 360});
    h.Step();
    EXPECT_NEAR(DeltaAngle(yaw, Yaw()), 40.0f * CatController::kMouseDegreesPerPixel, 0.01f);
    // Letting go puts the pointer back where the system shows it: no turn either.
    const float turned = Yaw();
    input.InjectMouseButton(MouseButton::Right, false);
    input.SetPointerCaptured(false);
    // The jump back is 380 pixels to the left, far more than the movement before it, so counting
    // it would be plain to see in the yaw.
    input.InjectMouseWarp({300, 200});
    h.Step(2);
    EXPECT_FLOAT_EQ(Yaw(), turned);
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
    // Lifts on the right half, where a tap would throw; the 60 pixels travelled make it a drag.
    Touch(1, TouchPhase::Ended, {960, 300});
    EXPECT_TRUE(hand->isHolding);
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 0.1f);
}

TEST_F(HandTest, TheRightFingerLooksEvenWhenItTouchedDownSecond) {
    controller->LookingAround(true);
    Touch(1, TouchPhase::Began, {200, 200});  // the thumb on the stick side
    Touch(2, TouchPhase::Began, {900, 300});
    const float yaw = Yaw();
    // Both fingers move within the same frame and in opposite directions: the thumb 50 pixels
    // left, the other 100 right. A turn to the right therefore shows which finger was followed.
    input.InjectTouch(1, TouchPhase::Moved, {150, 200});
    Touch(2, TouchPhase::Moved, {1000, 300});
    EXPECT_GT(DeltaAngle(yaw, Yaw()), 0.5f);

    // Less than 0.1 pixel a frame does not turn the view.
    const float still = Yaw();
    // 0.05 pixel from the last position, half of the smallest movement that counts.
    Touch(2, TouchPhase::Moved, {1000.05f, 300});
    EXPECT_FLOAT_EQ(Yaw(), still);
}

TEST_F(HandTest, AButtonIsOfferedExactlyWhenItsPressWillWork) {
    // What lies where, and whether its button shows; a shown button is then pressed and must
    // do its job, and the crosshair lights up exactly while a button is offered.
    struct Case {
        const char* what;
        const char* tag;
        Vector3 at;
        float size;
        bool offered;
    };
    // The eye looks along x = 0, y = 0.5. The ball at x = 0.28 begins at 0.18, so the exact centre
    // ray misses it and it is offered only because near misses count; the one at 0.6 begins at
    // 0.5, too far off. The cushions' front faces are at z = 2.35 and 1.35.
    const Case cases[] = {
        {"a cushion beyond the claws' reach", "Tear", {0, 0.5f, 2.5f}, 0.3f, false},
        {"a cushion within reach", "Tear", {0, 0.5f, 1.5f}, 0.3f, true},
        {"a ball just beside the crosshair", "Interactable", {0.28f, 0.5f, 1.5f}, 0.2f, true},
        {"a ball well beside it", "Interactable", {0.6f, 0.5f, 1.5f}, 0.2f, false},
        {"a ball behind a wall", "Interactable", {0, 0.5f, 2.0f}, 0.2f, false},
    };
    h.Build([&](Scene& s) {
        SceneObject& ring = s.CreateObject("Ring");
        ring.AddComponent<RectTransform>();
        crosshair = &ring.AddComponent<Crosshair>();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneObject& prop = Prop(c.what, c.tag, c.at, c.size, false);
        SceneObject* wall = nullptr;
        // The wording of a case matters: "wall" in its description adds the wall, which spans z =
        // 0.6 to 1.4 and covers the line to the ball at 2.0.
        if (std::string(c.what).find("wall") != std::string::npos) {
            wall = &Prop("Wall", "Untagged", {0, 0.5f, 1.0f}, 0.8f, false);
        }
        // Gives the hand and the crosshair time to notice the new prop before they are asked.
        h.Step(2);
        engine::Button& button = std::string(c.tag) == "Tear" ? *tear : *pickup;
        EXPECT_EQ(button.sceneObject().activeSelf(), c.offered);
        EXPECT_EQ(crosshair->ready(), c.offered);
        if (c.offered) {
            // Otherwise the message of an earlier tear could satisfy the check below.
            h.log().Clear();
            Press(button);
            h.Step();
            if (std::string(c.tag) == "Tear") {
                EXPECT_TRUE(h.log().Contains("Tear sound clip is missing!"));  // the tear ran
            } else {
                EXPECT_EQ(hand->heldObject.get(), &prop);
                // Empties the hand; the next case needs it free to be offered anything.
                ThrowAway();
            }
        }
        Destroy(prop);
        if (wall != nullptr) Destroy(*wall);
        // Lets the destroyed prop and wall disappear, so they cannot block or be offered in the
        // next case.
        h.Step();
    }
}

// The same hand movement, spread over half a second of frames at `fps`, on one device; the
// degrees the view turned sideways.
enum class Device { Mouse, Finger, Stick };
// Builds its own world, since the frame length is fixed when the harness is made. The result is
// signed, with turns to the right positive, and it is the shortest way round, so the expected turn
// must stay below 180 degrees.
float TurnOf(Device device, double fps, float sensitivity) {
    testing_support::Harness h(1.0 / fps);
    Input& input = h.engine().AddService<Input>();
    h.engine().AddService<EventSystem>(input);
    // Stored before the controller exists, so the value applies whether it is read once at the
    // start or on every frame.
    PrefKeys::Set(PrefKeys::LookSensitivity, sensitivity);
    CatController* controller = nullptr;
    h.Build([&](Scene& s) {
        SceneObject& cat = s.CreateObject("Cat");
        cat.AddComponent<CharacterController>();
        SceneObject& eye = s.CreateObject("Eye", &cat.transform());
        eye.AddComponent<Camera>();
        controller = &cat.AddComponent<CatController>();
        controller->CameraTarget = &eye;
    });
    h.Step();
    const float start = controller->transform().eulerAngles().y;
    // 15 frames at 30 fps, 30 at 60 and 72 at 144; the 200 pixels are divided among them, for
    // instance 13.3 a frame at 30 fps.
    const int frames = static_cast<int>(fps / 2.0);
    const float perFrame = 200.0f / static_cast<float>(frames);  // 200 pixels in all
    if (device == Device::Mouse) {
        // Brings the pointer to the starting point in a frame of its own, before the button is
        // down, so the way there does not turn the view.
        input.InjectMouseMove({800, 300});
        h.Step();
        input.InjectMouseButton(MouseButton::Right, true);
    } else if (device == Device::Finger) {
        controller->LookingAround(true);
        input.InjectTouch(1, TouchPhase::Began, {800, 300});
    } else {
        input.InjectGamepadConnected(true);
        input.InjectGamepadStick(GamepadStick::Right, {0.5f, 0.0f});
    }
    // For mouse and finger this frame only begins the press, but the stick already turns the view
    // in it.
    h.Step();
    for (int f = 1; f <= frames; ++f) {
        const Vector2 at{800.0f + perFrame * static_cast<float>(f), 300.0f};
        if (device == Device::Mouse) input.InjectMouseMove(at);
        if (device == Device::Finger) input.InjectTouch(1, TouchPhase::Moved, at);
        h.Step();
        // Lets go one pass early to make up for the frame before the loop: at 30 fps that is 1 +
        // 14 = 15 frames, half a second.
        if (device == Device::Stick && f == frames - 1) {
            input.InjectGamepadStick(GamepadStick::Right, {0.0f, 0.0f});
        }
    }
    // The setting is shared by all harnesses, so leaving it changed would alter the turns in later
    // tests.
    PrefKeys::Set(PrefKeys::LookSensitivity, PrefKeys::LookSensitivity.defaultValue);
    return DeltaAngle(start, controller->transform().eulerAngles().y);
}

TEST(LookSpeed, TheSameHandMovementTurnsTheSameAtAnyFrameRateScaledByTheSetting) {
    struct Case {
        Device device;
        const char* what;
        float degrees;  // at the default setting
    };
    // The stick's figure is half deflection times half a second times its full speed; the other
    // two are 200 pixels times the degrees per pixel.
    const Case cases[] = {
        {Device::Mouse, "mouse", 200.0f * CatController::kMouseDegreesPerPixel},
        {Device::Finger, "finger", 200.0f * CatController::kTouchDegreesPerPixel},
        {Device::Stick, "stick half over", 0.5f * 0.5f * CatController::kStickDegreesPerSecond.x},
    };
    for (const Case& c : cases) {
        for (double fps : {30.0, 60.0, 144.0}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(fps) + " fps");
            // A stick is read a frame at a time, so it may be a frame's turn off.
            const float slack = c.device == Device::Stick ? c.degrees * 2.5f / 30.0f : 0.5f;
            // For the stick the slack is a twelfth of the turn, a little over the fifteenth that
            // one frame makes up at 30 fps. Mouse and finger get half a degree.
            EXPECT_NEAR(TurnOf(c.device, fps, 1.0f), c.degrees, slack);
            // Doubling the sensitivity has to double the turn, so the slack doubles with it.
            EXPECT_NEAR(TurnOf(c.device, fps, 2.0f), 2.0f * c.degrees, 2.0f * slack);
        }
    }
}

TEST(LookSpeed, AStoredValueNoSliderCanGiveReadsAsTheDefault) {
    testing_support::Harness h;
    // NaN is listed apart from the values out of range because every ordered comparison with it is
    // false, so a test for "too small or too large" alone would let it through.
    for (float bad : {1000.0f, -1.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        PrefKeys::Set(PrefKeys::LookSensitivity, bad);
        EXPECT_EQ(StoredLookSensitivity(), 1.0f) << bad;
    }
    PrefKeys::Set(PrefKeys::LookSensitivity, 2.5f);
    // A value within the range comes back unchanged, which shows that the default is not simply
    // returned each time.
    EXPECT_EQ(StoredLookSensitivity(), 2.5f);
    PrefKeys::Set(PrefKeys::LookSensitivity, PrefKeys::LookSensitivity.defaultValue);
}

}  // namespace
