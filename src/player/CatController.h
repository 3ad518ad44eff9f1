#pragma once
// The cat's first-person controller: the engine's walking, jumping and falling, plus the
// game's touch look step (late in the frame), tap-to-throw and the jump button's sound and
// animation. Movement input comes from the on-screen stick, or from the keyboard and a
// gamepad on the desktop.

#include "platform/character/FirstPersonController.h"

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
