#include "player/CatPaws.h"

#include "mischief/HidingSpot.h"
#include "platform/anim/Camera.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/ModelRenderer.h"
#include "player/CatHand.h"

using namespace engine;

namespace {

// A paw's place in the eye's frame (x right, y up, z forward; the paw's elbow is its origin
// and the paw points along its forward) and its turn: pitch (positive: tip down), yaw
// (positive: tip to the right) and roll about its length (positive: the beans turn right).
struct PawPlace {
    Vector3 position;
    float pitch = 0.0f;
    float yaw = 0.0f;
    float roll = 0.0f;

    Quaternion Rotation() const {
        return AngleAxis(yaw, kUp) * AngleAxis(pitch, kRight) * AngleAxis(roll, kForward);
    }
};

// The right paw's places; the left paw's are their mirror images.
PawPlace RightPlace(PawPose pose) {
    switch (pose) {
        case PawPose::Away:
            return {{0.13f, -0.62f, 0.16f}, -20.0f, 0.0f, 0.0f};
        case PawPose::Holding:  // under what the hand carries, the beans held up to it
            return {{0.2f, -0.3f, 0.28f}, -30.0f, -12.0f, -115.0f};
        case PawPose::Swiping:  // raised high to the right, the claws out towards the view
            return {{0.2f, -0.14f, 0.22f}, -78.0f, -10.0f, -15.0f};
        case PawPose::Tucked:  // folded in under the chin, resting on the box's floor
            return {{0.1f, -0.22f, 0.2f}, -14.0f, -12.0f, 0.0f};
    }
    return {};
}

// The end of the swipe: down across to the left, the paw turned with the stroke.
constexpr PawPlace kSwipeEnd{{-0.06f, -0.3f, 0.3f}, -35.0f, -35.0f, 35.0f};

PawPlace Mirrored(const PawPlace& p) {
    return {{-p.position.x, p.position.y, p.position.z}, p.pitch, -p.yaw, -p.roll};
}

PawPlace Blend(const PawPlace& a, const PawPlace& b, float t) {
    return {Lerp(a.position, b.position, t), Lerp(a.pitch, b.pitch, t), Lerp(a.yaw, b.yaw, t),
            Lerp(a.roll, b.roll, t)};
}

float Ease(float t) {
    t = Clamp01(t);
    return t * t * (3.0f - 2.0f * t);
}

// The swipe's share of its time spent raising the paw, and where the stroke ends.
constexpr float kRaiseEnd = 0.25f;
constexpr float kStrokeEnd = 0.7f;

}  // namespace

float CatPaws::swipeProgress() const {
    return swipeTime_ < 0.0f ? 1.0f : Clamp01(swipeTime_ / swipeSeconds);
}

bool CatPaws::Hiding() const {
    // Only a cat whose body is switched off can be inside a box.
    if (!body || body->enabled()) return false;
    for (const HidingSpot* spot : FindObjectsOfType<HidingSpot>()) {
        if (spot->isPlayerInside) return true;
    }
    return false;
}

PawPose CatPaws::Wanted() const {
    if (Hiding()) return PawPose::Tucked;
    if (hand && hand->isHolding) return PawPose::Holding;
    return PawPose::Away;
}

void CatPaws::Start() {
    // Both paws wait below the view, out of sight.
    for (ModelRenderer* paw : {leftPaw.get(), rightPaw.get()}) {
        if (paw == nullptr) continue;
        const PawPlace away =
            paw == leftPaw.get() ? Mirrored(RightPlace(PawPose::Away)) : RightPlace(PawPose::Away);
        paw->transform().SetLocalPosition(away.position);
        paw->transform().SetLocalRotation(away.Rotation());
        paw->visible = false;
    }
}

void CatPaws::Update() {
    const float dt = Time::deltaTime();
    // A new tear press starts a swipe, from whatever the paws were doing.
    if (hand && hand->scratches() != scratchesSeen_) {
        scratchesSeen_ = hand->scratches();
        swipeTime_ = 0.0f;
    }
    if (swipeTime_ >= 0.0f) {
        swipeTime_ += dt;
        if (swipeTime_ >= swipeSeconds) swipeTime_ = -1.0f;
    }
    settled_ = Wanted();
    pose_ = swipeTime_ >= 0.0f ? PawPose::Swiping : settled_;

    // The paws belong to the cat's own view: a cutscene's camera never sees them.
    const bool ownView = eye && Camera::Active() == eye.get();
    for (ModelRenderer* paw : {leftPaw.get(), rightPaw.get()}) {
        if (paw == nullptr) continue;
        if (!ownView) {
            paw->visible = false;
            continue;
        }
        Place(*paw, paw == leftPaw.get(), dt);
    }
}

void CatPaws::Place(ModelRenderer& paw, bool left, float dt) {
    Transform& t = paw.transform();
    const auto own = [left](const PawPlace& p) { return left ? Mirrored(p) : p; };
    const bool swiping = pose_ == PawPose::Swiping && !left;
    const float progress = swipeProgress();
    if (swiping && progress < kStrokeEnd) {
        // The stroke is drawn as it stands: quick, from the raised paw across and down.
        const PawPlace raised = RightPlace(PawPose::Swiping);
        const PawPlace place =
            progress < kRaiseEnd
                ? Blend(RightPlace(settled_), raised, Ease(progress / kRaiseEnd))
                : Blend(raised, kSwipeEnd, Ease((progress - kRaiseEnd) / (kStrokeEnd - kRaiseEnd)));
        t.SetLocalPosition(place.position);
        t.SetLocalRotation(place.Rotation());
        paw.visible = true;
        return;
    }
    // Otherwise each paw eases towards the place of the pose the cat is in.
    const PawPlace target = own(RightPlace(settled_));
    const float k = Clamp01(dt * settleRate);
    t.SetLocalPosition(Lerp(t.localPosition(), target.position, k));
    t.SetLocalRotation(Slerp(t.localRotation(), target.Rotation(), k));
    // A paw going away is seen sliding out, and out of sight once below the view.
    if (settled_ != PawPose::Away) {
        paw.visible = true;
    } else if (Distance(t.localPosition(), target.position) < 0.02f) {
        paw.visible = false;
    }
}
