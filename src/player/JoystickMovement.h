#pragma once
// The floating movement stick: it jumps to where a thumb lands in the lower-left part of the
// screen and goes back to its rest place when that thumb lifts.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

class JoystickMovement : public engine::Behaviour {
public:
    engine::Vector2 JoystickSize{200.0f, 200.0f};    // stick size while held, interface units
    engine::Ref<engine::RectTransform> joyStickObj;  // the stick; parent spans the screen
    engine::Ref<engine::Image> knob;                 // the knob (moved by the stick itself)
    engine::Vector2 startPos{0.0f};                  // rest position, taken at the first run

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

    // Finger-down and finger-up handlers (input phase).
    void HandleFingerDown(const engine::Touch& touchedFinger);
    void HandleLoseFinger(const engine::Touch& lostFinger);

    std::optional<int> movementFinger() const { return MovementFinger; }

private:
    std::optional<int> MovementFinger;  // the finger that holds the stick
    engine::FingerEventToken downToken_ = 0;
    engine::FingerEventToken upToken_ = 0;
};
