#pragma once
// Shows Granny's animation state on her figure: read in the late ticks (phase 9), after her
// animation controller on the same object has derived its state for the frame.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class CharacterFigure;
}  // namespace engine

namespace content::mischief {

class GrannyPose : public engine::Behaviour {
public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::CharacterFigure> figure;

    void LateUpdate() override;
};

}  // namespace content::mischief
