#pragma once
// Input: the touchscreen (fingers with phases and per-frame deltas, finger-down and finger-up
// events, the primary touch), the mouse, the keyboard, one gamepad, the control scheme and
// the screen size.
//
// Devices never reach the game directly. The desktop window layer and headless runs feed
// events in through the Inject* calls at any time; the events are queued and applied in
// order at the next input phase (phase 2 of the frame), so every reader in a frame sees the
// same state. Phases progress across frames: a touch reads Began on its first frame, then
// Moved or Stationary, then Ended (or Canceled) on the frame its finger lifted, and it is
// gone the frame after. A finger that goes down and up between two frames is still seen
// as Began for one frame and Ended on the next; a key or button pressed and released
// between two frames likewise reads "down" on one frame and "up" on the next.
//
// Screen positions are in pixels with the origin at the bottom-left corner, y up.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

enum class TouchPhase { None, Began, Moved, Stationary, Ended, Canceled };
const char* ToString(TouchPhase phase);

struct Touch {
    int fingerId = -1;
    TouchPhase phase = TouchPhase::None;
    Vector2 screenPosition{0.0f};       // pixels, origin bottom-left
    Vector2 delta{0.0f};                // movement since the previous frame, pixels
    Vector2 startScreenPosition{0.0f};  // where the finger went down
    double startTime = 0.0;             // unscaled time of the frame it began

    // True from Began until the frame the finger lifts (exclusive).
    bool isInProgress() const {
        return phase == TouchPhase::Began || phase == TouchPhase::Moved ||
               phase == TouchPhase::Stationary;
    }
};

enum class MouseButton { Left, Right, Middle };
inline constexpr int kMouseButtonCount = 3;

// Keys by position on a US layout, independent of any windowing library.
// clang-format off
enum class Key {
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
    Space, Enter, Escape, Tab, Backspace,
    LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
    Up, Down, Left, Right,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Count
};
// clang-format on
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// clang-format off
enum class GamepadButton {
    South, East, West, North, LeftShoulder, RightShoulder, Start, Select,
    LeftStickPress, RightStickPress, DpadUp, DpadDown, DpadLeft, DpadRight,
    Count
};
// clang-format on
inline constexpr int kGamepadButtonCount = static_cast<int>(GamepadButton::Count);

enum class GamepadStick { Left, Right };
enum class GamepadTrigger { Left, Right };

// "KeyboardMouse" or "Touch"; follows the device used last.
enum class ControlScheme { KeyboardMouse, Touch };
const char* ToString(ControlScheme scheme);

// A button, key or finger state as seen during one frame.
struct ButtonState {
    bool held = false;  // down now
    bool pressedThisFrame = false;
    bool releasedThisFrame = false;
};

using FingerCallback = std::function<void(const Touch&)>;
// Names one subscription; 0 is never handed out.
using FingerEventToken = std::uint64_t;

class Input;

// Runs inside the input phase, after the frame's events were applied and the finger
// callbacks ran (the UI event system routes pointers here, so a floating control moved by
// a finger-down callback is already under that finger).
class PointerRouter {
public:
    virtual ~PointerRouter() = default;
    virtual void RoutePointers(Input& input) = 0;
};

class Input final : public EngineService {
public:
    // The finger id that the mouse takes in touch emulation.
    static constexpr int kMouseFingerId = 1000;

    Input();
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The running engine's input service, or nullptr when it has none.
    static Input* Current();

    void OnInputPhase() override;
    void OnPause(bool paused) override;

    // Injection (window layer, headless scripts, tests) --------------------------------------
    // Began, Moved, Ended or Canceled; Stationary is ignored. A Moved, Ended or Canceled for a
    // finger that is not down is dropped, as is a second Began for a finger that is down.
    void InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPosition);
    void InjectMouseMove(Vector2 screenPosition);
    // The window put the pointer somewhere itself (capturing it re-centres it): the position
    // changes, but the hand did not move, so mouseDelta() leaves the jump out.
    void InjectMouseWarp(Vector2 screenPosition);
    void InjectMouseButton(MouseButton button, bool down);
    void InjectScroll(Vector2 amount);  // wheel steps, y up
    void InjectKey(Key key, bool down);
    void InjectGamepadConnected(bool connected);
    void InjectGamepadButton(GamepadButton button, bool down);
    void InjectGamepadStick(GamepadStick stick, Vector2 value);      // each axis -1..1
    void InjectGamepadTrigger(GamepadTrigger trigger, float value);  // 0..1

    // The mouse acts as a finger (id kMouseFingerId) while its left button is held, and
    // mouse buttons then count as touch for the control scheme. Default off.
    void SetTouchEmulation(bool on) { touchEmulation_ = on; }
    bool touchEmulation() const { return touchEmulation_; }

    // Screen ---------------------------------------------------------------------------------
    // Set by the window layer; non-positive sizes are refused with a warning.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return screenWidth_; }    // pixels, default 1280
    int screenHeight() const { return screenHeight_; }  // pixels, default 720
    // Strips along the bottom and top edge that something outside the game covers (a
    // banner ad), in pixels; the interface lays out between them.
    void SetCoveredEdges(float bottom, float top);
    float coveredBottom() const { return coveredBottom_; }  // pixels, default 0
    float coveredTop() const { return coveredTop_; }        // pixels, default 0

    // Touchscreen ----------------------------------------------------------------------------
    // Touches of this frame in the order their fingers went down (Ended/Canceled included
    // on their last frame).
    const std::vector<Touch>& touches() const { return touches_; }
    // Only the touches that are Began, Moved or Stationary.
    std::vector<Touch> activeTouches() const;
    std::optional<Touch> FindTouch(int fingerId) const;
    // The finger that went down while no other was; it stays primary until it lifts.
    std::optional<Touch> primaryTouch() const;
    bool touchscreenPresent() const { return touchscreenSeen_; }

    // Finger events run inside the input phase, in the order the fingers went down or up.
    FingerEventToken SubscribeFingerDown(FingerCallback callback);
    FingerEventToken SubscribeFingerUp(FingerCallback callback);
    void Unsubscribe(FingerEventToken token);

    // Counted switch kept for behaviours that turn finger tracking on and off around their
    // lifetime; touches and finger events flow regardless.
    void EnableFingerTracking() { ++fingerTracking_; }
    void DisableFingerTracking() {
        if (fingerTracking_ > 0) --fingerTracking_;
    }
    bool fingerTrackingEnabled() const { return fingerTracking_ > 0; }

    // Mouse ----------------------------------------------------------------------------------
    Vector2 mousePosition() const { return mousePosition_; }  // pixels, origin bottom-left
    Vector2 mouseDelta() const { return mouseDelta_; }        // since the previous frame
    Vector2 mouseScroll() const { return mouseScroll_; }      // this frame
    const ButtonState& mouseButton(MouseButton button) const {
        return mouseButtons_[static_cast<std::size_t>(button)];
    }
    bool mousePresent() const { return mouseSeen_; }
    // The window holds the pointer (hidden, only its movement counts): set by the window layer.
    void SetPointerCaptured(bool captured) { pointerCaptured_ = captured; }
    bool pointerCaptured() const { return pointerCaptured_; }

    // Keyboard -------------------------------------------------------------------------------
    const ButtonState& key(Key k) const { return keys_[static_cast<std::size_t>(k)]; }
    bool GetKey(Key k) const { return key(k).held; }
    bool GetKeyDown(Key k) const { return key(k).pressedThisFrame; }
    bool GetKeyUp(Key k) const { return key(k).releasedThisFrame; }

    // Gamepad --------------------------------------------------------------------------------
    bool gamepadConnected() const { return gamepadConnected_; }
    const ButtonState& gamepadButton(GamepadButton b) const {
        return padButtons_[static_cast<std::size_t>(b)];
    }
    Vector2 gamepadStick(GamepadStick s) const { return padSticks_[static_cast<std::size_t>(s)]; }
    float gamepadTrigger(GamepadTrigger t) const {
        return padTriggers_[static_cast<std::size_t>(t)];
    }

    // Control scheme -------------------------------------------------------------------------
    ControlScheme controlScheme() const { return scheme_; }  // default Touch
    std::string currentControlScheme() const { return ToString(scheme_); }

    // At most one router; it is called after the finger events of each input phase.
    void SetPointerRouter(PointerRouter* router) { router_ = router; }
    PointerRouter* pointerRouter() const { return router_; }

private:
    enum class EventKind {
        Touch,
        MouseMove,
        MouseWarp,
        MouseButton,
        Scroll,
        Key,
        PadConnected,
        PadButton,
        PadStick,
        PadTrigger
    };
    struct Event {
        EventKind kind;
        int index = 0;  // finger id, button, key, stick or trigger
        int phaseOrDown = 0;
        Vector2 value{0.0f};
    };

    void BeginFrame();
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const Event& event);
    bool ApplyTouch(int fingerId, TouchPhase phase, Vector2 position);
    static bool ApplyButton(ButtonState& state, bool down);
    Touch* Find(int fingerId);
    void DispatchFingerEvents();

    int screenWidth_ = 1280;
    int screenHeight_ = 720;
    float coveredBottom_ = 0.0f;
    float coveredTop_ = 0.0f;

    std::vector<Event> queue_;
    std::vector<Touch> touches_;
    std::vector<Vector2> frameStartPositions_;  // parallel to touches_
    std::optional<int> primaryFinger_;
    bool touchscreenSeen_ = false;
    int fingerTracking_ = 0;
    bool touchEmulation_ = false;

    Vector2 mousePosition_{0.0f};
    Vector2 mouseFrameStart_{0.0f};
    Vector2 mouseDelta_{0.0f};
    Vector2 mouseScroll_{0.0f};
    std::array<ButtonState, kMouseButtonCount> mouseButtons_{};
    bool mouseSeen_ = false;
    bool pointerCaptured_ = false;

    std::array<ButtonState, kKeyCount> keys_{};

    bool gamepadConnected_ = false;
    std::array<ButtonState, kGamepadButtonCount> padButtons_{};
    std::array<Vector2, 2> padSticks_{Vector2{0.0f}, Vector2{0.0f}};
    std::array<float, 2> padTriggers_{0.0f, 0.0f};

    ControlScheme scheme_ = ControlScheme::Touch;

    struct Subscription {
        FingerEventToken token;
        bool down;
        FingerCallback callback;
    };
    std::vector<Subscription> subscriptions_;
    FingerEventToken nextToken_ = 1;
    PointerRouter* router_ = nullptr;
};

// Screen size in pixels for game code: the running engine's input service, or 1280 x 720
// without one. (The screen's sleep setting is with the application facts.)
struct ScreenSize {
    static int width();
    static int height();
    // The rows of pixels, from the bottom, that nothing outside the game covers: the
    // interface's safe area is [safeBottom, safeTop) over the whole width.
    static float safeBottom();
    static float safeTop();
};

}  // namespace engine
