/*
 * Copies Granny's animation state onto her figure once a frame, through a fixed mapping from
 * states to poses; a frame without an animator or a figure changes nothing.
 */
#include "content/mischief/GrannyPose.h"

#include "platform/anim/Animator.h"
#include "platform/render/CharacterFigure.h"

using namespace engine;

namespace content::mischief {

namespace {
FigurePose PoseOf(AnimState state) {
    switch (state) {
        case AnimState::Walking:
            return FigurePose::Walk;
        case AnimState::Sitting:
            return FigurePose::Sit;
        case AnimState::LookingAround:
            return FigurePose::LookAround;
        case AnimState::Angry:
            return FigurePose::Angry;
        case AnimState::Hitting:
            return FigurePose::Hit;
        // A state with no case above shows as standing idle.
        default:
            return FigurePose::Idle;
    }
}
}  // namespace

void GrannyPose::LateUpdate() {
    if (animator && figure) figure->pose = PoseOf(animator->state());
}

}  // namespace content::mischief
