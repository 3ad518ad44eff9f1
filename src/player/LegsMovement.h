#pragma once
// Switches the cat's legs between standing and running from the stick's deflection.

#include "platform/core/Component.h"

namespace engine {
class Animator;
class RectTransform;
}  // namespace engine

class LegsMovement : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;   // taken from this object at the first run
    engine::Ref<engine::RectTransform> knob;  // the stick's knob; (0, 0) at rest

    void Start() override;
    void Update() override;
};
