/*
 * Enabled cameras register in a shared list, from which the static lookups choose by tag or
 * priority. The two conversions are inverse projections between pixels and world space, built from
 * the vertical field of view and the camera's position and rotation.
 */
#include "platform/anim/Camera.h"

#include <cmath>

#include "platform/core/Transform.h"

#include <algorithm>

#include "platform/anim/PlayableDirector.h"
#include "platform/core/SceneObject.h"

namespace engine {

namespace {
// Enabled cameras in enabling order. Entries read empty once their camera is destroyed,
// so a torn-down scene never leaves a dangling entry behind.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

void Prune() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Camera>& c) { return !c; }),
               list.end());
}
}  // namespace

void Camera::OnEnable() {
    Prune();
    Enabled().emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = Enabled();
    // Removal here means that a camera enabled again joins at the end, which decides ties in
    // Active().
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const Ref<Camera>& c) { return !c || c.get() == this; }),
               list.end());
}

std::vector<Camera*> Camera::AllEnabled() {
    Prune();
    std::vector<Camera*> out;
    for (const auto& c : Enabled()) out.push_back(c.get());
    return out;
}

Camera* Camera::main() {
    for (Camera* c : AllEnabled()) {
        if (c->CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

Camera* Camera::Active() {
    if (Camera* cutscene = PlayableDirector::PlayingCutsceneCamera()) return cutscene;
    Camera* best = nullptr;
    for (Camera* c : AllEnabled()) {
        // The >= lets the later camera win a tie: priorities 5, 10, 10 pick the third.
        if (best == nullptr || c->priority >= best->priority) best = c;
    }
    return best;
}

Ray Camera::ScreenPointToRay(Vector2 screenPoint, Vector2 screenSize) const {
    const float halfHeight = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    // Maps pixels to -1..1: on a 1920x1080 screen, (1920, 540) becomes (1, 0), and at 60 degrees
    // local is about (1.03, 0, 1). A screen without area gives the ray straight ahead.
    const Vector2 ndc = screenSize.x > 0.0f && screenSize.y > 0.0f
                            ? screenPoint / screenSize * 2.0f - Vector2(1.0f)
                            : Vector2(0.0f);
    const Vector3 local{ndc.x * halfHeight * aspect, ndc.y * halfHeight, 1.0f};
    return {transform().position(), Normalized(transform().rotation() * local)};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world, Vector2 screenSize) const {
    const Vector3 local = glm::inverse(transform().rotation()) * (world - transform().position());
    const float halfHeight = std::tan(fieldOfView * kDeg2Rad * 0.5f);
    const float aspect = screenSize.y > 0.0f ? screenSize.x / screenSize.y : 1.0f;
    // A point level with the camera has no projection; the screen centre stands in and avoids a
    // division by almost zero.
    if (std::abs(local.z) < 1e-6f) return {screenSize * 0.5f, local.z};
    const Vector2 ndc{local.x / (local.z * halfHeight * aspect), local.y / (local.z * halfHeight)};
    const Vector2 pixels = (ndc + Vector2(1.0f)) * 0.5f * screenSize;
    // Callers need the sign of z, since a point behind the camera still gets pixel coordinates.
    return {pixels, local.z};
}

}  // namespace engine
