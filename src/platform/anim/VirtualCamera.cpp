/*
 * Keeps one shared list of enabled virtual cameras and lets the winner of Live() drive the main
 * camera. LateUpdate returns at once on all but the live one, so the others never compete for the
 * pose. The list must stay in enabling order, because Live() settles ties by it.
 */
#include "platform/anim/VirtualCamera.h"

#include <algorithm>

#include "platform/anim/Camera.h"

namespace engine {

namespace {
std::vector<Ref<VirtualCamera>>& Enabled() {
    static std::vector<Ref<VirtualCamera>> cameras;
    return cameras;
}
}  // namespace

void VirtualCamera::OnEnable() {
    Enabled().emplace_back(this);
}

void VirtualCamera::OnDisable() {
    auto& list = Enabled();
    list.erase(
        std::remove_if(list.begin(), list.end(),
                       [this](const Ref<VirtualCamera>& c) { return !c || c.get() == this; }),
        list.end());
}

VirtualCamera* VirtualCamera::Live() {
    VirtualCamera* best = nullptr;
    for (const auto& ref : Enabled()) {
        VirtualCamera* c = ref.get();
        // With priorities 10, 20, 20 in the list, >= picks the third.
        if (c != nullptr && (best == nullptr || c->priority >= best->priority)) best = c;
    }
    return best;
}

void VirtualCamera::LateUpdate() {
    if (Live() != this) return;
    Camera* camera = Camera::main();
    if (camera == nullptr) return;
    const Transform& source = follow ? *follow : transform();
    if (&source == &camera->transform()) return;
    camera->transform().SetPositionAndRotation(source.position(), source.rotation());
}

}  // namespace engine
