#pragma once
// Keeps its object turned towards a target (labels and markers facing the camera).

#include "platform/core/Component.h"

namespace engine {
class Transform;
}

class LookAtCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;

    void Update() override;
};
