#pragma once
// Camera: a point of view the renderer draws from. Cameras that are enabled (component
// enabled, object active) are known to the engine; `Active()` picks the one the frame is
// drawn from.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {

struct Ray {
    Vector3 origin{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
    Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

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

    // The ray from the camera through a screen point (pixels, origin bottom-left) of a screen
    // of `screenSize` pixels; it starts at the camera's position.
    Ray ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const;
    // Where a world point lands on that screen (pixels, origin bottom-left); z is the depth
    // along the camera's forward axis (negative behind the camera).
    Vector3 WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
