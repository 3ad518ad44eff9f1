#pragma once
// The cat's first-person controller: the engine's walking, jumping and falling, plus the
// game's touch look step (late in the frame), tap-to-throw and the jump button's sound and
// animation. Movement input comes from the on-screen stick, or from the keyboard and a
// gamepad on the desktop.

#include "platform/character/FirstPersonController.h"
#include "platform/input/Input.h"

namespace engine {
class OnScreenStick;
}
class CatHand;

class CatController : public engine::FirstPersonController {
public:
    static inline engine::Ref<CatController> instance;  // the latest created wins

    engine::Ref<CatHand> pThrow;                   // receives the throw on a tap
    engine::Ref<engine::OnScreenStick> moveStick;  // the movement stick (may be absent)
    engine::Ref<engine::SceneObject> lookArea;     // a mouse click here throws (desktop)

    // How far the view turns for the same hand movement, before the scene's RotationSpeed and
    // the player's look-speed setting multiply it.
    static constexpr float kMouseDegreesPerPixel = 0.15f;
    // A finger's drag: a fixed rate per pixel, never per frame, so 30, 60 and 144 frames a
    // second turn the view alike (the rate of a 60 fps frame at a look speed of 10).
    static constexpr float kTouchDegreesPerPixel = 10.0f / 60.0f;
    static constexpr engine::Vector2 kStickDegreesPerSecond{180.0f, 120.0f};  // stick fully over

    // Degrees the view turns per pixel of a look drag (touch) or of mouse movement, with
    // RotationSpeed and the look-speed setting, as a scripted player needs to aim.
    float DegreesPerPixel(engine::ControlScheme scheme) const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    // Bound to the look area: true when a finger presses it. The look step clears it when
    // the look touch ends.
    void LookingAround(bool value) { isLookingAround = value; }
    bool lookingAround() const { return isLookingAround; }
    // The jump button changed state (pressed = true, released = false).
    void OnJumpButton(bool pressed);

private:
    // The look step: turns the view from the chosen look touch, and throws on a tap.
    void LookStep();
    // Desktop look: the mouse while its pointer is captured, or the gamepad's right stick.
    void DesktopLook();

    bool isLookingAround = false;
    bool moved = false;  // the look finger moved since it touched down
};
