/*
 * Queues raw touch, mouse, key and gamepad events and turns them once per frame into a state that
 * game code can poll. The Inject functions only append to the queue; OnInputPhase clears last
 * frame's edges, applies the queue in order, calls the finger subscribers and then hands over to
 * the router. Apply and the functions under it return false when an event has to wait, so a press
 * and its release never land in the same frame. With touch emulation on, the left mouse button
 * also drives a finger, which passes through the same touch code as real ones.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <set>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

const char* ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::None:
            return "None";
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        case TouchPhase::Canceled:
            return "Canceled";
    }
    // Reached only by a value outside the listed phases, such as one cast from an integer.
    return "None";
}

const char* ToString(ControlScheme scheme) {
    return scheme == ControlScheme::KeyboardMouse ? "KeyboardMouse" : "Touch";
}

Input::Input() = default;

Input::~Input() = default;

Input* Input::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<Input>() : nullptr;
}

// Without a running engine or an input service, the screen reads as 1280 by 720 with nothing
// covered.
int ScreenSize::width() {
    const Input* input = Input::Current();
    return input != nullptr ? input->screenWidth() : 1280;
}

int ScreenSize::height() {
    const Input* input = Input::Current();
    return input != nullptr ? input->screenHeight() : 720;
}

float ScreenSize::safeBottom() {
    const Input* input = Input::Current();
    return input != nullptr ? input->coveredBottom() : 0.0f;
}

float ScreenSize::safeTop() {
    const Input* input = Input::Current();
    // Measured from the bottom edge: height 720 with 40 covered at the top gives 680.
    return input != nullptr ? static_cast<float>(input->screenHeight()) - input->coveredTop()
                            : 720.0f;
}

void Input::SetCoveredEdges(float bottom, float top) {
    // Half the screen at most each way, so the interface always keeps some room.
    const float limit = static_cast<float>(screenHeight_) * 0.5f;
    // The limit follows the screen height at the time of this call: at height 720 each edge can
    // cover at most 360.
    coveredBottom_ = std::clamp(bottom, 0.0f, limit);
    coveredTop_ = std::clamp(top, 0.0f, limit);
}

// Injection -------------------------------------------------------------------------------

void Input::InjectTouch(int fingerId, TouchPhase phase, Vector2 screenPosition) {
    // Stationary and None are not events: BeginFrame sets Stationary itself on touches that go on.
    if (phase == TouchPhase::Stationary || phase == TouchPhase::None) return;
    queue_.push_back({EventKind::Touch, fingerId, static_cast<int>(phase), screenPosition});
}

void Input::InjectMouseMove(Vector2 screenPosition) {
    queue_.push_back({EventKind::MouseMove, 0, 0, screenPosition});
}

// Unlike a move, a warp changes the position without adding to the frame's mouse delta.
void Input::InjectMouseWarp(Vector2 screenPosition) {
    queue_.push_back({EventKind::MouseWarp, 0, 0, screenPosition});
}

void Input::InjectMouseButton(MouseButton button, bool down) {
    queue_.push_back({EventKind::MouseButton, static_cast<int>(button), down ? 1 : 0, {}});
}

void Input::InjectScroll(Vector2 amount) {
    queue_.push_back({EventKind::Scroll, 0, 0, amount});
}

void Input::InjectKey(Key key, bool down) {
    // Count is not a real key, and Apply would use it as an array index.
    if (key == Key::Count) return;
    queue_.push_back({EventKind::Key, static_cast<int>(key), down ? 1 : 0, {}});
}

void Input::InjectGamepadConnected(bool connected) {
    queue_.push_back({EventKind::PadConnected, 0, connected ? 1 : 0, {}});
}

void Input::InjectGamepadButton(GamepadButton button, bool down) {
    if (button == GamepadButton::Count) return;
    queue_.push_back({EventKind::PadButton, static_cast<int>(button), down ? 1 : 0, {}});
}

void Input::InjectGamepadStick(GamepadStick stick, Vector2 value) {
    queue_.push_back({EventKind::PadStick, static_cast<int>(stick), 0, value});
}

void Input::InjectGamepadTrigger(GamepadTrigger trigger, float value) {
    // A trigger has a single value, carried in x; Apply reads it back from there.
    queue_.push_back({EventKind::PadTrigger, static_cast<int>(trigger), 0, Vector2{value, 0.0f}});
}

void Input::SetScreenSize(int width, int height) {
    if (width <= 0 || height <= 0) {
        // A size that is not positive, as a minimized window may report, leaves the previous size
        // in place.
        Log::Warning("Input: ignored screen size " + std::to_string(width) + "x" +
                     std::to_string(height));
        return;
    }
    screenWidth_ = width;
    screenHeight_ = height;
}

// The input phase ---------------------------------------------------------------------------

void Input::OnInputPhase() {
    // Must run before any event is applied, since it clears the edges and records the start
    // positions that deltas are measured from.
    BeginFrame();

    // Events apply in order. One that must wait for the next frame (a finger lifting on the
    // frame it went down) holds back every later event of the same finger, key or button.
    std::vector<Event> pending;
    pending.swap(queue_);
    // Down, up, down of one finger in a single batch takes three frames: the first applies the
    // down, the second the up, the third the second down. Each refusal puts the channel in this
    // set, so later events of that finger cannot overtake the waiting one.
    std::set<std::pair<int, int>> held;
    std::vector<Event> deferred;
    for (const Event& e : pending) {
        // The mouse's left button and moves share the emulated finger's channel.
        const bool emulatedFinger =
            touchEmulation_ &&
            (e.kind == EventKind::MouseMove || (e.kind == EventKind::MouseButton && e.index == 0));
        // Kind and index together name a channel, so a waiting key delays neither other keys nor a
        // finger with the same number.
        const std::pair<int, int> channel =
            emulatedFinger ? std::pair{static_cast<int>(EventKind::Touch), kMouseFingerId}
                           : std::pair{static_cast<int>(e.kind), e.index};
        if (held.contains(channel) || !Apply(e)) {
            held.insert(channel);
            deferred.push_back(e);
        }
    }
    // Events injected by callbacks during this phase come after the deferred ones.
    deferred.insert(deferred.end(), queue_.begin(), queue_.end());
    // Put back before the callbacks run, so whatever they inject lands behind the deferred events
    // and is applied in the next phase.
    queue_ = std::move(deferred);

    // Runs after the whole batch, so callbacks and then the router see the frame's final state.
    DispatchFingerEvents();
    if (router_ != nullptr) router_->RoutePointers(*this);
}

// Only queues the releases; the state changes in the next input phase, behind events already
// waiting, and shows up there as ordinary release edges.
void Input::OnPause(bool paused) {
    if (!paused) return;
    // Losing focus lifts everything that is held, so nothing stays stuck down.
    for (const Touch& t : touches_) {
        // For the emulated finger this cancel is queued ahead of the mouse button's release. The
        // release then finds the finger already finished, drops its touch part and still lets go
        // of the button.
        if (t.isInProgress()) InjectTouch(t.fingerId, TouchPhase::Canceled, t.screenPosition);
    }
    for (int b = 0; b < kMouseButtonCount; ++b) {
        if (mouseButtons_[static_cast<std::size_t>(b)].held) {
            InjectMouseButton(static_cast<MouseButton>(b), false);
        }
    }
    for (int k = 0; k < kKeyCount; ++k) {
        if (keys_[static_cast<std::size_t>(k)].held) InjectKey(static_cast<Key>(k), false);
    }
}

void Input::BeginFrame() {
    // Touches that ended last frame are gone now; the rest stand still until events say otherwise.
    for (std::size_t i = 0; i < touches_.size();) {
        // An ended touch stays in the list for the rest of its frame so that queries can see it.
        // touches_ and frameStartPositions_ share indices, so both lose the same entry.
        if (!touches_[i].isInProgress()) {
            touches_.erase(touches_.begin() + static_cast<std::ptrdiff_t>(i));
            frameStartPositions_.erase(frameStartPositions_.begin() +
                                       static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    // Checked after the erasing, so the primary finger can still be read in the frame it lifts.
    if (primaryFinger_ && !Find(*primaryFinger_)) primaryFinger_.reset();
    for (std::size_t i = 0; i < touches_.size(); ++i) {
        touches_[i].phase = TouchPhase::Stationary;
        touches_[i].delta = Vector2{0.0f};
        frameStartPositions_[i] = touches_[i].screenPosition;
    }

    mouseFrameStart_ = mousePosition_;
    mouseDelta_ = Vector2{0.0f};
    mouseScroll_ = Vector2{0.0f};
    // Clears the edges only; held carries over until an event changes it.
    auto clearEdges = [](auto& states) {
        for (ButtonState& s : states) {
            s.pressedThisFrame = false;
            s.releasedThisFrame = false;
        }
    };
    clearEdges(mouseButtons_);
    clearEdges(keys_);
    clearEdges(padButtons_);
}

// Returns false when the caller has to keep the event for a later frame, and true when it is done
// with, including a repeat that changes nothing.
bool Input::ApplyButton(ButtonState& state, bool down) {
    if (down == state.held) return true;  // no change: nothing to do
    // A second transition in one frame waits, so each edge is seen for a whole frame.
    if (state.pressedThisFrame || state.releasedThisFrame) return false;
    state.held = down;
    (down ? state.pressedThisFrame : state.releasedThisFrame) = true;
    return true;
}

bool Input::Apply(const Event& e) {
    switch (e.kind) {
        case EventKind::Touch:
            return ApplyTouch(e.index, static_cast<TouchPhase>(e.phaseOrDown), e.value);
        case EventKind::MouseMove:
            mousePosition_ = e.value;
            // Measured from the frame's start, not from the last event: moves from 100 to 104 and
            // then 110 give a delta of 10.
            mouseDelta_ = mousePosition_ - mouseFrameStart_;
            mouseSeen_ = true;
            if (touchEmulation_) {
                // The result can be ignored, because ApplyTouch never makes a Moved event wait.
                if (mouseButtons_[0].held) ApplyTouch(kMouseFingerId, TouchPhase::Moved, e.value);
            } else {
                scheme_ = ControlScheme::KeyboardMouse;
            }
            return true;
        case EventKind::MouseWarp:
            // The frame's movement so far is kept; the jump itself is not movement.
            mouseFrameStart_ += e.value - mousePosition_;
            mousePosition_ = e.value;
            mouseSeen_ = true;
            return true;
        case EventKind::MouseButton: {
            ButtonState& state = mouseButtons_[static_cast<std::size_t>(e.index)];
            const bool down = e.phaseOrDown != 0;
            if (touchEmulation_ && e.index == 0 && down != state.held) {
                // ApplyButton makes the same check, but here it must come before ApplyTouch:
                // otherwise the finger could change while the button's own event is put off.
                if (state.pressedThisFrame || state.releasedThisFrame) return false;
                if (!ApplyTouch(kMouseFingerId, down ? TouchPhase::Began : TouchPhase::Ended,
                                mousePosition_)) {
                    return false;
                }
            }
            if (!ApplyButton(state, down)) return false;
            mouseSeen_ = true;
            scheme_ = touchEmulation_ ? ControlScheme::Touch : ControlScheme::KeyboardMouse;
            return true;
        }
        case EventKind::Scroll:
            // Several scroll events in one frame add up; BeginFrame sets the sum back to zero.
            mouseScroll_ += e.value;
            mouseSeen_ = true;
            scheme_ = ControlScheme::KeyboardMouse;
            return true;
        case EventKind::Key:
            if (!ApplyButton(keys_[static_cast<std::size_t>(e.index)], e.phaseOrDown != 0)) {
                return false;
            }
            scheme_ = ControlScheme::KeyboardMouse;
            return true;
        case EventKind::PadConnected:
            // Gamepad events leave the control scheme as it is; only touch, mouse and keyboard
            // change it.
            gamepadConnected_ = e.phaseOrDown != 0;
            if (!gamepadConnected_) {
                for (ButtonState& s : padButtons_) {
                    if (s.held) ApplyButton(s, false);
                }
                // A pad that is gone sends no more values, so sticks and triggers go back to rest
                // here.
                padSticks_ = {Vector2{0.0f}, Vector2{0.0f}};
                padTriggers_ = {0.0f, 0.0f};
            }
            return true;
        case EventKind::PadButton:
            return ApplyButton(padButtons_[static_cast<std::size_t>(e.index)], e.phaseOrDown != 0);
        case EventKind::PadStick:
            // Each axis is limited on its own: (1.2, 0.5) becomes (1, 0.5), and a full diagonal
            // may be longer than 1.
            padSticks_[static_cast<std::size_t>(e.index)] =
                Vector2{Clamp(e.value.x, -1.0f, 1.0f), Clamp(e.value.y, -1.0f, 1.0f)};
            return true;
        case EventKind::PadTrigger:
            padTriggers_[static_cast<std::size_t>(e.index)] = Clamp01(e.value.x);
            return true;
    }
    return true;
}

// Returns false only when the event must wait for a later frame; true covers both applied and
// dropped events.
bool Input::ApplyTouch(int fingerId, TouchPhase phase, Vector2 position) {
    Touch* touch = Find(fingerId);
    switch (phase) {
        case TouchPhase::Began: {
            // A second Began for a finger that is still down is dropped by returning true.
            if (touch != nullptr) {
                // The finger lifted this frame: it goes down again next frame.
                return touch->isInProgress();
            }
            // Taken before the new touch is added, or the finger would count itself.
            const bool othersDown = std::any_of(touches_.begin(), touches_.end(),
                                                [](const Touch& t) { return t.isInProgress(); });
            Touch t;
            t.fingerId = fingerId;
            t.phase = TouchPhase::Began;
            t.screenPosition = position;
            t.startScreenPosition = position;
            t.startTime = Engine::HasCurrent() ? Engine::Current().clock().unscaledTime() : 0.0;
            touches_.push_back(t);
            frameStartPositions_.push_back(position);
            // Only a finger that goes down with no other in progress becomes primary. When the
            // primary lifts while a second finger stays down, the second does not take over.
            if (!othersDown && !primaryFinger_) primaryFinger_ = fingerId;
            touchscreenSeen_ = true;
            scheme_ = ControlScheme::Touch;
            return true;
        }
        case TouchPhase::Moved:
        case TouchPhase::Ended:
        case TouchPhase::Canceled: {
            // Covers moves and lifts of a finger that never went down or has already finished.
            if (touch == nullptr || !touch->isInProgress()) return true;  // dropped
            // A lift in the frame of its Began waits, so Began can be read for a whole frame.
            if (phase != TouchPhase::Moved && touch->phase == TouchPhase::Began) return false;
            const auto index = static_cast<std::size_t>(touch - touches_.data());
            touch->screenPosition = position;
            // The delta covers the whole frame, however many moves arrive in it.
            touch->delta = position - frameStartPositions_[index];
            // A move in the frame of the Began updates the position but leaves the phase, so the
            // start of the touch is not lost.
            if (phase != TouchPhase::Moved || touch->phase != TouchPhase::Began)
                touch->phase = phase;
            scheme_ = ControlScheme::Touch;
            return true;
        }
        case TouchPhase::None:
        case TouchPhase::Stationary:
            return true;
    }
    return true;
}

// The pointer goes into touches_, so it must not be kept across an added or erased touch.
Touch* Input::Find(int fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

void Input::DispatchFingerEvents() {
    // Copies the touches, so what a callback does to the input cannot disturb this loop.
    std::vector<Touch> changed;
    for (const Touch& t : touches_) {
        if (t.phase == TouchPhase::Began || t.phase == TouchPhase::Ended ||
            t.phase == TouchPhase::Canceled) {
            changed.push_back(t);
        }
    }
    if (changed.empty() || subscriptions_.empty()) return;
    // Callbacks may subscribe or unsubscribe: walk a snapshot of the tokens and skip those
    // that went away meanwhile.
    std::vector<std::pair<FingerEventToken, bool>> tokens;
    // A subscription made inside a callback is not in this snapshot and first hears of changes in
    // a later frame.
    for (const Subscription& s : subscriptions_) tokens.emplace_back(s.token, s.down);
    for (const Touch& t : changed) {
        const bool down = t.phase == TouchPhase::Began;
        for (const auto& [token, isDown] : tokens) {
            if (isDown != down) continue;
            const FingerEventToken wanted = token;  // lambdas cannot capture a binding in C++20
            // Looked up again for each call, because an earlier callback may have removed or
            // shifted entries.
            auto it = std::find_if(subscriptions_.begin(), subscriptions_.end(),
                                   [&](const Subscription& s) { return s.token == wanted; });
            if (it == subscriptions_.end()) continue;
            FingerCallback callback = it->callback;  // the list may change during the call
            callback(t);
        }
    }
}

// Queries ---------------------------------------------------------------------------------

std::vector<Touch> Input::activeTouches() const {
    std::vector<Touch> out;
    for (const Touch& t : touches_) {
        // Leaves out touches that ended or were canceled this frame; FindTouch still returns those
        // until the next input phase.
        if (t.isInProgress()) out.push_back(t);
    }
    return out;
}

std::optional<Touch> Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId) return t;
    }
    return std::nullopt;
}

std::optional<Touch> Input::primaryTouch() const {
    if (!primaryFinger_) return std::nullopt;
    return FindTouch(*primaryFinger_);
}

FingerEventToken Input::SubscribeFingerDown(FingerCallback callback) {
    // Tokens come from a counter, so a removed subscription's token is not handed to a newer one,
    // which the lookup in DispatchFingerEvents relies on.
    const FingerEventToken token = nextToken_++;
    subscriptions_.push_back({token, true, std::move(callback)});
    return token;
}

FingerEventToken Input::SubscribeFingerUp(FingerCallback callback) {
    const FingerEventToken token = nextToken_++;
    // The false marks an up subscription, which is called for canceled touches as well as ended
    // ones.
    subscriptions_.push_back({token, false, std::move(callback)});
    return token;
}

void Input::Unsubscribe(FingerEventToken token) {
    // An unknown or already removed token matches nothing, so unsubscribing twice does no harm.
    std::erase_if(subscriptions_, [&](const Subscription& s) { return s.token == token; });
}

}  // namespace engine
