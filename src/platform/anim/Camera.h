#pragma once
// Camera: a point of view the renderer draws from. Cameras that are enabled (component
// enabled, object active) are known to the engine; `Active()` picks the one the frame is
// drawn from.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

class Camera : public Behaviour {
public:
    float fieldOfView = 60.0f;                      // vertical, degrees
    float nearClipPlane = 0.1f;                     // metres
    float farClipPlane = 500.0f;                    // metres
    int priority = 0;                               // the highest enabled priority is drawn
    Vector4 clearColor{0.19f, 0.30f, 0.47f, 1.0f};  // RGBA 0..1, behind everything
    float depth = 0.0f;                             // draw order among cameras drawn together

    // The enabled camera on an object tagged "MainCamera" (the first enabled), or null.
    static Camera* main();
    // The camera the frame is drawn from: the camera of a playing cutscene if there is one
    // (the latest started), otherwise the enabled camera of highest priority (ties go to the
    // one enabled last); null when no camera is enabled.
    static Camera* Active();
    // Every enabled camera, in the order they were enabled.
    static std::vector<Camera*> AllEnabled();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
