#pragma once
// A scripted player: from the boot scene of a fresh data folder it accepts the privacy policy,
// then plays the tutorial as a person would: it reads each panel, dismisses it, and does what
// the step asks (walks with the stick, looks with drags on the right half, presses the context
// buttons, taps to throw, walks to the box with the move key), and at the end goes back to
// the menu. Called once before each frame. Its touches and keys go out through the given
// devices: straight into the input service, or through a display server as the window's
// pointer and keyboard, one finger at a time (it never holds two down at once). It reads the
// game again only once the game has taken in what it sent.

#include <chrono>
#include <string>

#include "platform/core/Math.h"

namespace engine {
class Input;
class SceneObject;
class ScriptedInput;
}  // namespace engine
class TutorialManager;

namespace app {

class AdScreen;

class TutorialAutoplay {
public:
    enum class Status { Running, Done, Lost };  // Lost: the game went somewhere else

    TutorialAutoplay(engine::Input& input, engine::ScriptedInput& devices)
        : input_(input), devices_(devices) {}

    // The desktop's consent form, when the game draws one: the player answers it first.
    void SetAdScreen(const AdScreen* ads) { ads_ = ads; }

    // Reads the game and queues this frame's touches.
    Status Tick();

private:
    enum Finger { kTapFinger = 11, kStickFinger = 12, kLookFinger = 13 };

    void Say(const std::string& what, const std::string& text, std::string& last);
    bool Busy();  // a tap is still being lifted, or a cooldown runs
    void Tap(const engine::SceneObject& element);
    void PressControl(const engine::SceneObject& control, int step);
    void TapAt(engine::Vector2 point);
    void ReleaseAll();
    // Turns the view towards a world point with look drags; true once it points there.
    bool AimAt(engine::Vector3 target, float toleranceDegrees);
    // Aims at `target` on the floor and walks there, with the stick or with the forward key;
    // true once there.
    bool WalkTo(engine::Vector3 target, float within, bool onKeys = false);
    void SetWalkKey(bool down);
    void PlayStep(TutorialManager& tutorial);
    // False while the game has not yet taken in the last touches; Lost once it waited too long.
    bool Delivered(Status& status);

    engine::Input& input_;
    engine::ScriptedInput& devices_;
    bool waitingForDelivery_ = false;
    std::chrono::steady_clock::time_point waitingSince_;
    const AdScreen* ads_ = nullptr;
    bool stored_ = false;  // the tutorial is complete and stored; on the way to the menu
    bool tapDown_ = false;
    engine::Vector2 tapPoint_{0.0f};
    int cooldown_ = 0;
    bool stickDown_ = false;
    engine::Vector2 stickBase_{0.0f};
    bool lookDown_ = false;
    bool walkKeyDown_ = false;
    engine::Vector2 lookAt_{0.0f};
    int pressedStep_ = -1;     // the step whose control was pressed last
    float pressedAt_ = -1.0f;  // game time of that press; negative: none this step
    float hintSince_ = 0.0f;   // game time of the last change of a shown text
    std::string lastPanel_;
    std::string lastHint_;
    std::string lastScene_;
};

}  // namespace app
