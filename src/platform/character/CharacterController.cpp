#include "platform/character/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

namespace {

constexpr int kSlideIterations = 4;
constexpr int kRecoverIterations = 4;
constexpr float kTinyMotion = 1.0e-5f;

bool Walkable(const Vector3& normal, float slopeLimitDegrees) {
    return normal.y >= std::cos(Clamp(slopeLimitDegrees, 0.0f, 90.0f) * kDeg2Rad) - 1.0e-4f;
}

// The capsule and the queries of one Move.
class Mover {
public:
    Mover(PhysicsWorld& world, const CharacterController& cc, CapsuleShape capsule)
        : world_(&world),
          cc_(&cc),
          capsule_(capsule),
          layer_(cc.sceneObject().layer()),
          skin_(std::max(cc.skinWidth, 0.0f)) {}

    Vector3& center() { return capsule_.center; }

    // Pushes the capsule out of anything it overlaps (something moved into it).
    void Recover() {
        for (int i = 0; i < kRecoverIterations; ++i) {
            const auto overlaps = world_->CapsulePenetrations(capsule_, layer_, cc_);
            if (overlaps.empty()) return;
            const auto deepest = std::max_element(
                overlaps.begin(), overlaps.end(),
                [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
            capsule_.center += deepest->normal * (deepest->depth + 1.0e-3f);
        }
    }

    // Moves straight by `motion`, ending at least `skin` short of anything in the way; a
    // hit means something is within `skin` of where the capsule ended.
    std::optional<SweepHit> Straight(const Vector3& motion, float* moved = nullptr) {
        const float length = Magnitude(motion);
        if (moved != nullptr) *moved = 0.0f;
        if (length < kTinyMotion) return std::nullopt;
        const Vector3 dir = motion / length;
        const auto hit = world_->SweepCapsule(capsule_, dir * (length + skin_), layer_, cc_);
        const float go = hit ? Clamp(hit->distance - skin_, 0.0f, length) : length;
        capsule_.center += dir * go;
        if (moved != nullptr) *moved = go;
        return hit;
    }

    // Moves along `motion`, sliding along what it touches. With `uprightWalls`, walls and
    // steep slopes count as upright, so walking can neither climb them nor be pushed down.
    void Slide(Vector3 motion, CollisionFlags& flags, bool uprightWalls = true) {
        const Vector3 intended = motion;
        for (int i = 0; i < kSlideIterations; ++i) {
            const float length = Magnitude(motion);
            if (length < kTinyMotion) return;
            float moved = 0.0f;
            const auto hit = Straight(motion, &moved);
            if (!hit) return;
            Vector3 n = hit->normal;
            if (!Walkable(n, cc_->slopeLimit)) {
                flags |= CollisionFlags::Sides;
            }
            if (uprightWalls && !Walkable(n, cc_->slopeLimit)) {
                n.y = 0.0f;
                n = Normalized(n);
                if (n == Vector3(0.0f)) return;
            }
            const Vector3 left = motion * ((length - moved) / length);
            motion = left - n * glm::dot(left, n);
            if (glm::dot(motion, intended) <= 0.0f) return;  // pinned in a corner
        }
    }

    // Whether the ground under a contact point is walkable: an edge of a step gives the
    // capsule's round bottom a slanted normal though the step's top is flat.
    bool GroundUnder(const SweepHit& hit) {
        if (Walkable(hit.normal, cc_->slopeLimit)) return true;
        // The flat top lies beyond the edge, away from the capsule's axis.
        Vector3 outwards = hit.point - capsule_.center;
        outwards.y = 0.0f;
        const Vector3 probe = hit.point + Normalized(outwards) * 0.02f + Vector3(0.0f, 0.05f, 0.0f);
        const auto ray = world_->RaycastSolid(probe, kDown, 0.1f, layer_, cc_);
        return ray && Walkable(ray->normal, cc_->slopeLimit);
    }

private:
    PhysicsWorld* world_;
    const CharacterController* cc_;
    CapsuleShape capsule_;
    int layer_;
    float skin_;
};

}  // namespace

CharacterController::CharacterController() {
    direction = CapsuleDirection::Y;
}

void CharacterController::OnEnable() {
    flags_ = CollisionFlags::None;
    velocity_ = Vector3(0.0f);
    CapsuleCollider::OnEnable();
}

CollisionFlags CharacterController::Move(const Vector3& motion) {
    if (!registered() || !isActiveAndEnabled()) return CollisionFlags::None;
    PhysicsWorld& world = sceneObject().scene().GetOrAddSystem<PhysicsWorld>();
    direction = CapsuleDirection::Y;
    Transform& t = transform();
    const Vector3 start = t.position();
    const Vector3 offset = worldCenter() - start;
    const float capsuleHeight = worldHeight();
    Mover recovered(world, *this, CapsuleShape{start + offset, worldRadius(), capsuleHeight});
    recovered.Recover();
    const float bottom = recovered.center().y - 0.5f * capsuleHeight;

    const Vector3 horizontal(motion.x, 0.0f, motion.z);
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    const bool walking = Magnitude(horizontal) >= kTinyMotion;

    // One try of the move, lifted by `step` while it goes across. It fails when it would
    // stand on something higher than the step (the lifted capsule reached over the edge of
    // a wall): then the move is made again without the lift.
    auto attempt = [&](float step, Mover& mover, CollisionFlags& flags) {
        // 1. Up: the upward part of the motion, plus the lift.
        float raised = 0.0f;
        if (rise + step > 0.0f) {
            float moved = 0.0f;
            const auto hit = mover.Straight(Vector3(0.0f, rise + step, 0.0f), &moved);
            if (hit && moved < rise) flags |= CollisionFlags::Above;
            raised = std::max(moved - rise, 0.0f);
        }
        // 2. Across, sliding along walls.
        if (walking) mover.Slide(horizontal, flags);
        // 3. Down: back off the lift, plus the downward part of the motion.
        const float drop = raised + fall;
        if (drop <= 0.0f) return true;
        float moved = 0.0f;
        const auto hit = mover.Straight(Vector3(0.0f, -drop, 0.0f), &moved);
        if (!hit) return true;
        if (step > 0.0f && hit->point.y > bottom + step + skinWidth + 1.0e-3f) return false;
        if (mover.GroundUnder(*hit)) {
            flags |= CollisionFlags::Below;
        } else {
            // Too steep to stand on: slide down along it.
            flags |= CollisionFlags::Sides;
            mover.Slide(Vector3(0.0f, -(drop - moved), 0.0f), flags, false);
        }
        return true;
    };

    Mover mover = recovered;
    CollisionFlags flags = CollisionFlags::None;
    const float lift = walking ? std::max(stepOffset, 0.0f) : 0.0f;
    if (!attempt(lift, mover, flags)) {
        mover = recovered;
        flags = CollisionFlags::None;
        attempt(0.0f, mover, flags);
    }

    const Vector3 end = mover.center() - offset;
    t.SetPosition(end);
    const float dt = Time::deltaTime();
    velocity_ = dt > 0.0f ? (end - start) / dt : Vector3(0.0f);
    flags_ = flags;
    return flags;
}

}  // namespace engine
