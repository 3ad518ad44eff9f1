/*
 * Turns SDL events into calls on the engine's Input, translating keys, buttons, stick ranges and
 * positions on the way. Attach supplies the Input; until it has, Handle drops what it would have
 * passed on but still keeps track of the gamepad and of capture by Tab and Esc. Positions in the
 * window go out in drawable pixels with y up. The keyboard and mouse cases share the capture
 * state: captured_ says whether the pointer is held, heldCapture_ whether only the right button
 * holds it.
 */
#include "platform/window/SdlInput.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"

namespace engine {

namespace {

// The three ranges are mapped by offset, so Key must list A to Z, Digit1 to Digit9 and F1 to F12
// without gaps and in SDL's order: SDL_SCANCODE_C is two past A and becomes Key::A plus 2.
// Scancodes name places on the keyboard, not letters, so W A S D keep their shape on other
// layouts.
std::optional<Key> KeyOf(SDL_Scancode code) {
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
        // SDL numbers 0 after 9, outside the range handled above.
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Enter;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftCtrl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightCtrl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        default:
            return std::nullopt;
    }
}

// A button with no counterpart gives nullopt, and Handle then passes nothing on.
std::optional<GamepadButton> PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Select;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK:
            return GamepadButton::LeftStickPress;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
            return GamepadButton::RightStickPress;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return GamepadButton::DpadUp;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return GamepadButton::DpadDown;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return GamepadButton::DpadLeft;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return GamepadButton::DpadRight;
        default:
            return std::nullopt;
    }
}

// Buttons past the first three, such as the side buttons, give nullopt and are not passed on.
std::optional<MouseButton> MouseButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        default:
            return std::nullopt;
    }
}

// Sticks rest a little off centre; inside this radius they read zero, and the rest of the
// range is stretched back to 0..1.
constexpr float kDeadZone = 0.15f;

// The dead zone is applied to the length, not to each axis, so the direction is kept. A raw
// (0.575, 0) gives 0.425 / 0.85 = 0.5, and the output grows from zero at the zone's edge without a
// jump. Corners longer than 1 are cut to length 1.
Vector2 ShapeStick(Vector2 raw) {
    const float length = glm::length(raw);
    // This return also keeps a zero length out of the division below.
    if (length <= kDeadZone) return Vector2{0.0f};
    const float scaled = std::min(1.0f, (length - kDeadZone) / (1.0f - kDeadZone));
    return raw / length * scaled;
}

float AxisValue(Sint16 v) {
    // The range is lopsided: -32768 / 32767 falls just below -1, so it is held there.
    return std::max(-1.0f, static_cast<float>(v) / 32767.0f);
}

}  // namespace

SdlInput::SdlInput(SDL_Window* window, bool touchEmulation)
    : window_(window), touchEmulation_(touchEmulation) {}

// Letting go of a captured pointer reads the window and reports to input_, so with the pointer
// captured both must still exist here.
SdlInput::~SdlInput() {
    Capture(false);
    if (pad_ != nullptr) SDL_GameControllerClose(pad_);
}

void SdlInput::Attach(Engine& engine) {
    Input* input = engine.GetService<Input>();
    // An Input not seen before missed the earlier events, so it is told of touch emulation and of
    // a gamepad that is already open. Calling again with the same Input skips this and only checks
    // the size.
    if (input != input_ && input != nullptr) {
        input->SetTouchEmulation(touchEmulation_);
        if (pad_ != nullptr) input->InjectGamepadConnected(true);
    }
    input_ = input;
    if (input_ != nullptr) {
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        // A size of zero is not passed on, and an unchanged one is not sent again.
        if (w > 0 && h > 0 && (w != input_->screenWidth() || h != input_->screenHeight())) {
            input_->SetScreenSize(w, h);
        }
    }
}

// Window points and drawable pixels differ on high-density displays. With an 800 x 600 window over
// 1600 x 1200 pixels, the point (100, 50) becomes (200, 1100). A window size of zero falls back to
// a scale of 1.
Vector2 SdlInput::MousePixels(int x, int y) const {
    int pw = 0;
    int ph = 0;
    int ww = 0;
    int wh = 0;
    SDL_GL_GetDrawableSize(window_, &pw, &ph);
    SDL_GetWindowSize(window_, &ww, &wh);
    const float sx = ww > 0 ? static_cast<float>(pw) / static_cast<float>(ww) : 1.0f;
    const float sy = wh > 0 ? static_cast<float>(ph) / static_cast<float>(wh) : 1.0f;
    // Window points from the top-left become pixels from the bottom-left.
    return {static_cast<float>(x) * sx, static_cast<float>(ph) - static_cast<float>(y) * sy};
}

// Maps SDL's pair of touch device and finger to a small id. Handle sets `create` only for a finger
// going down, so a move or lift of a finger that was never seen going down gives -1 and is
// dropped.
int SdlInput::FingerFor(std::int64_t touch, std::int64_t finger, bool create) {
    const auto key = std::make_pair(touch, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) return it->second;
    if (!create) return -1;
    // The smallest number no finger holds, so ids stay small and are reused.
    int id = 0;
    // Each pass checks one candidate against all the held ids: with 0 and 2 held, 0 is taken and 1
    // is free, so the new finger gets 1.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& [k, v] : fingers_) taken = taken || v == id;
        if (taken) ++id;
    }
    fingers_[key] = id;
    return id;
}

// Switches SDL's relative mouse mode and keeps Input in step. A call that asks for the present
// state changes nothing but heldCapture_, so callers need not check first.
void SdlInput::Capture(bool on) {
    if (!on) heldCapture_ = false;
    if (on == captured_) return;
    // Only a failure to capture stops here, leaving captured_ false. A failure to let go is still
    // recorded as released, so the game does not go on believing that it holds the pointer.
    if (SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) != 0 && on) {
        Log::Warning(std::string("The pointer cannot be captured: ") + SDL_GetError());
        return;
    }
    captured_ = on;
    if (input_ != nullptr) input_->SetPointerCaptured(on);
    if (on) {
        // A captured pointer aims through the middle of the view, where the hand aims.
        int w = 0;
        int h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        capturedPosition_ = {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
    } else {
        // Let go, the pointer shows where the system left it.
        int x = 0;
        int y = 0;
        SDL_GetMouseState(&x, &y);
        capturedPosition_ = MousePixels(x, y);
    }
    // The game put the pointer there, not the player's hand: no look comes of it.
    if (input_ != nullptr) input_->InjectMouseWarp(capturedPosition_);
}

void SdlInput::LoseFocus() {
    Capture(false);
}

void SdlInput::Rumble(float strength, int milliseconds) {
    if (pad_ == nullptr) return;
    // Clamped before the cast, because a float outside the range of Uint16 has no defined
    // conversion. A strength of 0.5 gives 32767, the same for both motors.
    const auto level = static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
    // A negative duration becomes 0 rather than wrapping round to a huge unsigned one.
    SDL_GameControllerRumble(pad_, level, level, static_cast<Uint32>(std::max(milliseconds, 0)));
}

// True means that the event is of a kind dealt with here, even when it was dropped for want of an
// Input or a mapping; false leaves it to the caller.
bool SdlInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // The system repeats a held key. Dropping the repeats gives Input one press per stroke
            // and keeps a held Tab from switching capture on and off.
            if (e.key.repeat != 0) return true;
            const bool down = e.type == SDL_KEYDOWN;
            if (down && !touchEmulation_) {
                if (e.key.keysym.scancode == SDL_SCANCODE_TAB) {
                    // Tab has three cases. A free pointer is captured; one held by the right
                    // button stays captured, and clearing heldCapture_ below makes it outlast the
                    // button; one that Tab already holds is let go.
                    Capture(!captured_ || heldCapture_);
                    heldCapture_ = false;
                }
                if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE) Capture(false);
            }
            // Tab and Esc go on to Input as ordinary keys too, after their effect on capture.
            if (const auto key = KeyOf(e.key.keysym.scancode); key && input_ != nullptr) {
                input_->InjectKey(*key, down);
            }
            return true;
        }
        case SDL_MOUSEMOTION:
            // SDL also makes mouse events out of touches. They are skipped because the fingers
            // arrive through their own events and would otherwise count twice.
            if (e.motion.which == SDL_TOUCH_MOUSEID || input_ == nullptr) return true;
            if (captured_) {
                // The pointer is hidden and held in place: only its movement counts.
                capturedPosition_ +=
                    Vector2{static_cast<float>(e.motion.xrel), -static_cast<float>(e.motion.yrel)};
                input_->InjectMouseMove(capturedPosition_);
            } else {
                capturedPosition_ = MousePixels(e.motion.x, e.motion.y);
                input_->InjectMouseMove(capturedPosition_);
            }
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || input_ == nullptr) return true;
            const bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Looking drags with the right button held: the pointer is captured meanwhile so
            // it cannot leave the window, and let go with the button (unless Tab holds it).
            if (e.button.button == SDL_BUTTON_RIGHT && !touchEmulation_) {
                if (down && !captured_) {
                    Capture(true);
                    // Copied from captured_ rather than set to true, since the capture may have
                    // failed.
                    heldCapture_ = captured_;
                } else if (!down && heldCapture_) {
                    Capture(false);
                }
            }
            // A free pointer is moved to the place of the click before the button changes, so the
            // press lands there even if no motion event came first. While captured, the event's
            // position does not follow the aim and is left out.
            if (!captured_) input_->InjectMouseMove(MousePixels(e.button.x, e.button.y));
            if (const auto b = MouseButtonOf(e.button.button)) input_->InjectMouseButton(*b, down);
            return true;
        }
        case SDL_MOUSEWHEEL:
            if (e.wheel.which == SDL_TOUCH_MOUSEID || input_ == nullptr) return true;
            input_->InjectScroll({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (input_ == nullptr) return true;
            const bool down = e.type == SDL_FINGERDOWN;
            // Only a finger going down may take a new id.
            const int id = FingerFor(e.tfinger.touchId, e.tfinger.fingerId, down);
            if (id < 0) return true;
            int w = 0;
            int h = 0;
            SDL_GL_GetDrawableSize(window_, &w, &h);
            // SDL gives finger positions as fractions from the top-left: (0.25, 0.25) on 1000 x
            // 800 pixels becomes (250, 600).
            const Vector2 at{e.tfinger.x * static_cast<float>(w),
                             (1.0f - e.tfinger.y) * static_cast<float>(h)};
            const TouchPhase phase = down                         ? TouchPhase::Began
                                     : e.type == SDL_FINGERMOTION ? TouchPhase::Moved
                                                                  : TouchPhase::Ended;
            input_->InjectTouch(id, phase, at);
            // Forgotten only after the Ended phase is sent under its id; from then on a new finger
            // may take that number.
            if (e.type == SDL_FINGERUP) fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // One gamepad is used at a time; others plugged in while it is open are ignored.
            if (pad_ == nullptr) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_ != nullptr) {
                    // The added event carries a device index, but the later events carry an
                    // instance id, so the id is looked up and kept for comparing.
                    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                    Log::Info(std::string("Gamepad connected: ") +
                              (SDL_GameControllerName(pad_) != nullptr
                                   ? SDL_GameControllerName(pad_)
                                   : "unnamed"));
                    if (input_ != nullptr) input_->InjectGamepadConnected(true);
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ != nullptr && e.cdevice.which == padId_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                padId_ = -1;
                // Cleared because an axis event sends both sticks: a tilt left over from this
                // gamepad would otherwise show up with the first movement of the next.
                leftStick_ = rightStick_ = Vector2{0.0f};
                if (input_ != nullptr) input_->InjectGamepadConnected(false);
            }
            return true;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            // Input from any gamepad but the open one is dropped.
            if (input_ == nullptr || e.cbutton.which != padId_) return true;
            if (const auto b = PadButtonOf(e.cbutton.button)) {
                input_->InjectGamepadButton(*b, e.type == SDL_CONTROLLERBUTTONDOWN);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION: {
            if (input_ == nullptr || e.caxis.which != padId_) return true;
            // SDL reports one axis at a time, while the dead zone needs both. The raw axes are
            // therefore kept in leftStick_ and rightStick_, and shaped only in the copies sent out
            // below.
            const float v = AxisValue(e.caxis.value);
            switch (e.caxis.axis) {
                // Pads count y down; the game's sticks count y up.
                case SDL_CONTROLLER_AXIS_LEFTX:
                    leftStick_.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_LEFTY:
                    leftStick_.y = -v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTX:
                    rightStick_.x = v;
                    break;
                case SDL_CONTROLLER_AXIS_RIGHTY:
                    rightStick_.y = -v;
                    break;
                case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
                    // Triggers pull one way only, so a negative reading counts as not pulled. They
                    // return at once, as no stick has changed.
                    input_->InjectGamepadTrigger(GamepadTrigger::Left, std::max(v, 0.0f));
                    return true;
                case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
                    input_->InjectGamepadTrigger(GamepadTrigger::Right, std::max(v, 0.0f));
                    return true;
                default:
                    return true;
            }
            input_->InjectGamepadStick(GamepadStick::Left, ShapeStick(leftStick_));
            input_->InjectGamepadStick(GamepadStick::Right, ShapeStick(rightStick_));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace engine
