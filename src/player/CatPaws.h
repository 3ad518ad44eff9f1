#pragma once
// The cat's front paws in the first-person view. They show what the hand is doing: held up
// under what it carries, a quick scratching swipe of the right paw at every tear, tucked in
// under the chin while the cat hides in a box, and out of sight otherwise. Each paw slides
// into its pose and out of the view's bottom edge rather than popping; the paws are drawn
// only while the view is the cat's own eye (never in a cutscene's camera).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class Camera;
class CharacterController;
class ModelRenderer;
}  // namespace engine

class CatHand;

enum class PawPose { Away, Holding, Swiping, Tucked };

class CatPaws : public engine::Behaviour {
public:
    engine::Ref<CatHand> hand;
    engine::Ref<engine::Camera> eye;                // the view the paws belong to
    engine::Ref<engine::CharacterController> body;  // off while the cat hides
    engine::Ref<engine::ModelRenderer> leftPaw;     // children of the eye
    engine::Ref<engine::ModelRenderer> rightPaw;
    float swipeSeconds = 0.32f;  // one scratch of the right paw
    float settleRate = 14.0f;    // how fast a paw finds its pose, per second

    void Start() override;
    void Update() override;

    PawPose pose() const { return pose_; }
    // The swipe's progress, 0..1 (1 when no swipe is under way).
    float swipeProgress() const;

private:
    PawPose Wanted() const;
    bool Hiding() const;
    void Place(engine::ModelRenderer& paw, bool left, float dt);

    PawPose pose_ = PawPose::Away;
    PawPose settled_ = PawPose::Away;  // the pose a swipe returns to
    int scratchesSeen_ = 0;
    float swipeTime_ = -1.0f;  // seconds into the swipe; below 0: none
};
