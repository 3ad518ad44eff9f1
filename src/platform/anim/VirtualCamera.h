#pragma once
// VirtualCamera: a pose source for the main camera. While it is enabled and has the highest
// priority of the enabled virtual cameras, the main camera takes its pose every late tick
// (phase 9): the pose of `follow` if set, otherwise of its own object. Removing the component
// (or disabling it) hands the camera back to whoever moves it directly.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

class VirtualCamera : public Behaviour {
public:
    int priority = 10;
    Ref<Transform> follow;  // pose source; empty means this object's own transform

    // The enabled virtual camera of highest priority (ties go to the one enabled last).
    static VirtualCamera* Live();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
};

}  // namespace engine
