/*
 * Drives the input service with injected device events and checks what a game would read in each
 * frame. Injected events queue up until h.Step() runs a frame, which turns them into phases,
 * deltas, button edges and callbacks; the tests then read that frame's state. Held fingers and
 * buttons carry over from frame to frame, so each test is a sequence whose steps cannot be
 * reordered. When a press and its release arrive together, the release is shown one frame later so
 * that neither is lost.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "platform/input/Input.h"

using namespace engine;
using testing_support::Harness;

namespace {

class InputTest : public ::testing::Test {
protected:
    // Declared before input, whose initialiser uses the harness; members are initialised in
    // declaration order.
    Harness h;
    Input& input = h.engine().AddService<Input>();
    std::vector<std::string> events;

    // Downs and ups go into one list, so a test can check their order relative to each other as
    // well as their number.
    void Listen() {
        input.SubscribeFingerDown(
            [this](const Touch& t) { events.push_back("down " + std::to_string(t.fingerId)); });
        input.SubscribeFingerUp(
            [this](const Touch& t) { events.push_back("up " + std::to_string(t.fingerId)); });
    }
    // EXPECT_EQ records a failure but lets the test go on, so an empty list must yield a default
    // Touch instead of reaching front().
    Touch Only() {
        EXPECT_EQ(input.touches().size(), 1u);
        return input.touches().empty() ? Touch{} : input.touches().front();
    }
};

TEST_F(InputTest, TouchPhasesAndDeltasProgressFrameByFrame) {
    Listen();
    input.InjectTouch(3, TouchPhase::Began, {100, 100});
    EXPECT_TRUE(input.touches().empty()) << "events wait for the input phase";
    h.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Began);
    EXPECT_EQ(Only().delta, Vector2(0, 0));
    EXPECT_EQ(events, (std::vector<std::string>{"down 3"}));

    // Two moves between frames add up to one delta.
    input.InjectTouch(3, TouchPhase::Moved, {104, 102});
    input.InjectTouch(3, TouchPhase::Moved, {110, 105});
    h.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Moved);
    // Measured from the position in the previous frame: (110, 105) minus (100, 100).
    EXPECT_EQ(Only().delta, Vector2(10, 5));

    h.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
    EXPECT_EQ(Only().delta, Vector2(0, 0));

    input.InjectTouch(3, TouchPhase::Ended, {112, 105});
    h.Step();
    EXPECT_EQ(Only().phase, TouchPhase::Ended);
    // Lifting can move the finger too: from (110, 105) to (112, 105) leaves a delta of (2, 0) in
    // the final frame.
    EXPECT_EQ(Only().delta, Vector2(2, 0));
    EXPECT_EQ(Only().startScreenPosition, Vector2(100, 100));
    // A lifted finger stays in touches() for the frame that reports Ended, but no longer counts as
    // active.
    EXPECT_TRUE(input.activeTouches().empty());
    EXPECT_EQ(events, (std::vector<std::string>{"down 3", "up 3"}));

    h.Step();
    EXPECT_TRUE(input.touches().empty());
}

TEST_F(InputTest, TapBetweenTwoFramesIsSeenBeganThenEnded) {
    Listen();
    input.InjectTouch(1, TouchPhase::Began, {10, 10});
    // Held back until the second step; applied at once, it would hide the Began phase from code
    // that polls once per frame.
    input.InjectTouch(1, TouchPhase::Ended, {10, 10});
    input.InjectTouch(2, TouchPhase::Began, {50, 50});  // another finger is not held back
    h.Step();
    ASSERT_EQ(input.touches().size(), 2u);
    EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.touches()[1].phase, TouchPhase::Began);
    h.Step();
    EXPECT_EQ(input.FindTouch(1)->phase, TouchPhase::Ended);
    EXPECT_EQ(input.FindTouch(2)->phase, TouchPhase::Stationary);
    EXPECT_EQ(events, (std::vector<std::string>{"down 1", "down 2", "up 1"}));
}

TEST_F(InputTest, StrayAndRepeatedTouchEventsAreDropped) {
    // Finger 7 has not gone down yet, so its move and lift have no touch to act on and must not
    // create one.
    input.InjectTouch(7, TouchPhase::Moved, {1, 1});
    input.InjectTouch(7, TouchPhase::Ended, {1, 1});
    h.Step();
    EXPECT_TRUE(input.touches().empty());
    input.InjectTouch(7, TouchPhase::Began, {1, 1});
    h.Step();
    // The finger is already down. The repeat must neither restart the touch nor move it to (9, 9).
    input.InjectTouch(7, TouchPhase::Began, {9, 9});
    h.Step();
    EXPECT_EQ(Only().screenPosition, Vector2(1, 1));
    EXPECT_EQ(Only().phase, TouchPhase::Stationary);
}

TEST_F(InputTest, PrimaryTouchIsTheFingerThatWentDownAloneUntilItLifts) {
    input.InjectTouch(1, TouchPhase::Began, {10, 10});
    h.Step();
    input.InjectTouch(2, TouchPhase::Began, {20, 20});
    h.Step();
    EXPECT_EQ(input.primaryTouch()->fingerId, 1);
    input.InjectTouch(1, TouchPhase::Ended, {10, 10});
    h.Step();
    EXPECT_EQ(input.primaryTouch()->phase, TouchPhase::Ended);
    h.Step();
    EXPECT_FALSE(input.primaryTouch()) << "finger 2 went down while 1 was held";
    // The lift is queued ahead of finger 3's press, so finger 3 goes down with no other finger
    // held and becomes primary within the same step.
    input.InjectTouch(2, TouchPhase::Ended, {20, 20});
    input.InjectTouch(3, TouchPhase::Began, {30, 30});
    h.Step();
    EXPECT_EQ(input.primaryTouch()->fingerId, 3);
}

TEST_F(InputTest, CallbacksMayUnsubscribeThemselves) {
    int calls = 0;
    FingerEventToken token = 0;
    // The lambda captures token by reference and reads it only when called, after the assignment.
    // Two fingers go down in the next step, so the unsubscription has to take effect between two
    // events of one frame, not just from the following frame.
    token = input.SubscribeFingerDown([&](const Touch&) {
        ++calls;
        input.Unsubscribe(token);
    });
    input.InjectTouch(1, TouchPhase::Began, {1, 1});
    input.InjectTouch(2, TouchPhase::Began, {2, 2});
    h.Step();
    input.InjectTouch(3, TouchPhase::Began, {3, 3});
    h.Step();
    EXPECT_EQ(calls, 1);
}

TEST_F(InputTest, KeysAndButtonsShowEachEdgeForAWholeFrame) {
    input.InjectKey(Key::Space, true);
    // Press and release come before a single step, yet the key reads as held in the first frame
    // and released in the second.
    input.InjectKey(Key::Space, false);
    input.InjectMouseButton(MouseButton::Left, true);
    h.Step();
    EXPECT_TRUE(input.GetKeyDown(Key::Space));
    EXPECT_TRUE(input.GetKey(Key::Space));
    EXPECT_TRUE(input.mouseButton(MouseButton::Left).pressedThisFrame);
    h.Step();
    EXPECT_TRUE(input.GetKeyUp(Key::Space));
    EXPECT_FALSE(input.GetKey(Key::Space));
    EXPECT_FALSE(input.mouseButton(MouseButton::Left).pressedThisFrame);
    EXPECT_TRUE(input.mouseButton(MouseButton::Left).held);
    h.Step();
    EXPECT_FALSE(input.GetKeyUp(Key::Space));
}

TEST_F(InputTest, MouseDeltaAndScrollArePerFrame) {
    // Sets a known starting position; the delta checked below is taken from here.
    input.InjectMouseMove({100, 100});
    h.Step();
    input.InjectMouseMove({110, 90});
    input.InjectScroll({0, 2});
    h.Step();
    EXPECT_EQ(input.mouseDelta(), Vector2(10, -10));
    EXPECT_EQ(input.mouseScroll(), Vector2(0, 2));
    h.Step();
    EXPECT_EQ(input.mouseDelta(), Vector2(0, 0));
    EXPECT_EQ(input.mouseScroll(), Vector2(0, 0));

    // The window putting the pointer elsewhere (capture re-centres it) is no movement; the
    // hand's own movement in the same frame still is, before and after the jump.
    input.InjectMouseMove({115, 90});
    input.InjectMouseWarp({640, 360});
    input.InjectMouseMove({643, 360});
    h.Step();
    EXPECT_EQ(input.mousePosition(), Vector2(643, 360));
    // 5 from 110 to 115 before the warp, plus 3 from 640 to 643 after it. The jump itself adds
    // nothing.
    EXPECT_EQ(input.mouseDelta(), Vector2(8, 0));
}

TEST_F(InputTest, ControlSchemeFollowsTheLastDeviceUsed) {
    struct Case {
        const char* what;
        std::function<void()> inject;
        const char* scheme;
    };
    // The cases share one input service and run in order: the finger that lifts is the one put
    // down earlier, and the gamepad case expects the scheme left by the mouse button before it.
    const std::vector<Case> cases = {
        {"key", [&] { input.InjectKey(Key::W, true); }, "KeyboardMouse"},
        {"finger",
         [&] {
             input.InjectTouch(1, TouchPhase::Began, {5, 5});
         },
         "Touch"},
        {"mouse move",
         [&] {
             input.InjectMouseMove({3, 3});
         },
         "KeyboardMouse"},
        {"finger lifts",
         [&] {
             input.InjectTouch(1, TouchPhase::Ended, {5, 5});
         },
         "Touch"},
        {"mouse button", [&] { input.InjectMouseButton(MouseButton::Right, true); },
         "KeyboardMouse"},
        {"gamepad keeps it", [&] { input.InjectGamepadButton(GamepadButton::South, true); },
         "KeyboardMouse"},
    };
    EXPECT_EQ(input.currentControlScheme(), "Touch");
    for (const Case& c : cases) {
        c.inject();
        h.Step();
        EXPECT_EQ(input.currentControlScheme(), c.scheme) << c.what;
    }
}

TEST_F(InputTest, TouchEmulationTurnsTheMouseIntoAFinger) {
    input.SetTouchEmulation(true);
    Listen();
    // Queued before the press, so the emulated finger goes down at (200, 300).
    input.InjectMouseMove({200, 300});
    input.InjectMouseButton(MouseButton::Left, true);
    h.Step();
    const auto t = input.FindTouch(Input::kMouseFingerId);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->phase, TouchPhase::Began);
    EXPECT_EQ(t->screenPosition, Vector2(200, 300));
    EXPECT_EQ(input.currentControlScheme(), "Touch");
    // The move and the release share a frame, so the Ended touch still has to carry the 30 units
    // of movement.
    input.InjectMouseMove({230, 300});
    input.InjectMouseButton(MouseButton::Left, false);
    h.Step();
    EXPECT_EQ(input.FindTouch(Input::kMouseFingerId)->delta, Vector2(30, 0));
    EXPECT_EQ(input.FindTouch(Input::kMouseFingerId)->phase, TouchPhase::Ended);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(InputTest, GamepadSticksAreClampedAndClearedOnDisconnect) {
    input.InjectGamepadConnected(true);
    input.InjectGamepadStick(GamepadStick::Left, {2.0f, -0.5f});
    input.InjectGamepadButton(GamepadButton::East, true);
    h.Step();
    EXPECT_TRUE(input.gamepadConnected());
    // Each axis is clamped on its own: 2.0 becomes 1.0 and -0.5 stays. Scaling the whole vector
    // down would have changed y as well.
    EXPECT_EQ(input.gamepadStick(GamepadStick::Left), Vector2(1.0f, -0.5f));
    // No button release is injected: the disconnect itself must centre the stick and produce the
    // release edge, or East would stay held.
    input.InjectGamepadConnected(false);
    h.Step();
    EXPECT_EQ(input.gamepadStick(GamepadStick::Left), Vector2(0.0f, 0.0f));
    EXPECT_TRUE(input.gamepadButton(GamepadButton::East).releasedThisFrame);
}

TEST_F(InputTest, PauseLiftsWhatIsHeldAndBadScreenSizesAreRefused) {
    input.InjectTouch(1, TouchPhase::Began, {1, 1});
    input.InjectKey(Key::A, true);
    h.Step();
    h.engine().SetApplicationPaused(true);
    h.Step();
    // Canceled, not Ended, lets a game tell an interrupted touch from a finger that was really
    // lifted.
    EXPECT_EQ(Only().phase, TouchPhase::Canceled);
    EXPECT_FALSE(input.GetKey(Key::A));

    // One bad dimension rejects the whole call, so the earlier width of 1280 stays.
    input.SetScreenSize(0, 600);
    EXPECT_EQ(input.screenWidth(), 1280);
    EXPECT_TRUE(h.log().Contains("ignored screen size 0x600"));
    input.SetScreenSize(1920, 1080);
    EXPECT_EQ(ScreenSize::width(), 1920);
}

}  // namespace
