#include "platform/anim/Camera.h"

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
        if (best == nullptr || c->priority >= best->priority) best = c;
    }
    return best;
}

}  // namespace engine
