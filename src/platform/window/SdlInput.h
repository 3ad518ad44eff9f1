#pragma once
// Turns SDL's input events into the input service's injection calls. Private to the window.

#include <cstdint>
#include <map>
#include <utility>

#include "platform/core/Math.h"

struct SDL_Window;
union SDL_Event;
struct _SDL_GameController;

namespace engine {

class Engine;
class Input;

class SdlInput {
public:
    SdlInput(SDL_Window* window, bool touchEmulation);
    ~SdlInput();
    SdlInput(const SdlInput&) = delete;
    SdlInput& operator=(const SdlInput&) = delete;

    // Takes the engine's input service (none: events are dropped) and the screen size.
    void Attach(Engine& engine);
    // True when the event was one of the input devices'.
    bool Handle(const SDL_Event& event);
    // Drops pointer capture and held keys, for focus loss.
    void LoseFocus();
    // Rumbles the gamepad, if one is open: strength 0..1 for `milliseconds`.
    void Rumble(float strength, int milliseconds);

private:
    void Capture(bool on);
    Vector2 MousePixels(int x, int y) const;
    int FingerFor(std::int64_t touch, std::int64_t finger, bool create);

    SDL_Window* window_;
    Input* input_ = nullptr;
    bool touchEmulation_;
    bool captured_ = false;
    bool heldCapture_ = false;        // captured only while the right button is held
    Vector2 capturedPosition_{0.0f};  // where the hidden pointer has wandered while captured
    _SDL_GameController* pad_ = nullptr;
    std::int32_t padId_ = -1;
    std::map<std::pair<std::int64_t, std::int64_t>, int> fingers_;
    Vector2 leftStick_{0.0f};
    Vector2 rightStick_{0.0f};
};

}  // namespace engine
