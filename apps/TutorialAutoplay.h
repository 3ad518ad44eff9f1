#pragma once
// A scripted player for headless runs: from the boot scene of a fresh data folder it accepts
// the privacy policy, then plays the tutorial as a person would, with touches only: it reads
// each panel, dismisses it, and does what the step asks (walks with the stick, looks with
// drags on the right half, presses the context buttons, taps to throw). Called once before
// each frame; everything it does goes through the input service's injection calls.

#include <string>

#include "platform/core/Math.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine
class TutoialManager;

namespace app {

class TutorialAutoplay {
public:
    enum class Status { Running, Done, Lost };  // Lost: the game went somewhere else

    explicit TutorialAutoplay(engine::Input& input) : input_(input) {}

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
    // Aims at `target` on the floor and walks there with the stick; true once there.
    bool WalkTo(engine::Vector3 target, float within);
    void PlayStep(TutoialManager& tutorial);

    engine::Input& input_;
    bool stored_ = false;  // the tutorial is complete and stored; on the way to the menu
    bool tapDown_ = false;
    engine::Vector2 tapPoint_{0.0f};
    int cooldown_ = 0;
    bool stickDown_ = false;
    engine::Vector2 stickBase_{0.0f};
    bool lookDown_ = false;
    engine::Vector2 lookAt_{0.0f};
    int pressedStep_ = -1;     // the step whose control was pressed last
    float pressedAt_ = -1.0f;  // game time of that press; negative: none this step
    float hintSince_ = 0.0f;   // game time of the last change of a shown text
    std::string lastPanel_;
    std::string lastHint_;
    std::string lastScene_;
};

}  // namespace app
