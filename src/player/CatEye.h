#pragma once
// Keeps the cat's eye camera on the cat. Granny's catch takes the camera off the cat to turn
// it towards her, switching the camera's behaviours off meanwhile, and leaves it detached when
// she switches them on again; this one then puts the eye back where it sits on the cat.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {
class Transform;
}

class CatEye : public engine::Behaviour {
public:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Ref<engine::Transform> home_;  // the cat
    engine::Vector3 localPosition_{0.0f};
    engine::Quaternion localRotation_ = engine::kIdentity;
};
