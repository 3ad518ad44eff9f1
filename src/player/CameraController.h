#pragma once
// Holds a camera's pitch within limits. It reads no look input of its own (the look step of
// the cat's controller turns the view), so in practice it pins the pitch every frame.

#include "platform/core/Component.h"

namespace engine {
class OnScreenStick;
class Transform;
}  // namespace engine

class CameraController : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;              // the body that would turn sideways
    engine::Ref<engine::OnScreenStick> cameraJoystick;  // a look stick, if the scene has one
    float sensitivity = 2.0f;
    float minYRotation = -30.0f;  // degrees
    float maxYRotation = 60.0f;   // degrees

    void Update() override;
    float pitch() const { return xRotation; }
    void SetPitch(float degrees) { xRotation = degrees; }

private:
    float xRotation = 0.0f;  // current pitch, degrees
};
