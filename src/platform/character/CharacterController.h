#pragma once
// CharacterController: an upright capsule moved by code with collide-and-slide. It stops at
// walls and floors (static colliders, kinematic bodies and other characters) whatever the
// speed, slides along them, climbs steps up to `stepOffset` and walkable slopes up to
// `slopeLimit`, and pushes simulated bodies out of its way. Trigger volumes, rays and
// overlaps see it as a collider.
//
// Switching it off (SetEnabled(false), or deactivating its object) freezes it: Move does
// nothing and its capsule leaves every query and contact until it is switched on again, at
// the pose its Transform has then.
//
// The capsule keeps the world up axis whatever the Transform's rotation; `center` is the
// offset from the Transform's position to the capsule's middle.

#include <cstdint>

#include "platform/physics/CapsuleCollider.h"

namespace engine {

enum class CollisionFlags : std::uint32_t {
    None = 0,
    Sides = 1u << 0,  // touched a wall or a slope too steep to walk
    Above = 1u << 1,  // touched a ceiling while moving up
    Below = 1u << 2,  // stands on walkable ground
};
constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) |
                                       static_cast<std::uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) {
    return a = a | b;
}
constexpr bool HasFlag(CollisionFlags set, CollisionFlags flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

class CharacterController : public CapsuleCollider {
public:
    CharacterController();

    // Also: center, radius (0.5), height (2.0, full length with the caps) of the capsule.
    float slopeLimit = 45.0f;  // steepest walkable slope, degrees
    float stepOffset = 0.3f;   // highest step climbed without jumping, units
    float skinWidth = 0.08f;   // gap kept between the capsule and what it touches, units

    // Moves by `motion` (world units) as far as the world allows, sliding along what it
    // touches, and returns what it touched. Nothing happens while switched off.
    CollisionFlags Move(const Vector3& motion);

    bool isGrounded() const { return HasFlag(flags_, CollisionFlags::Below); }
    CollisionFlags collisionFlags() const { return flags_; }
    // The displacement of the last Move divided by that frame's duration (units per second).
    Vector3 velocity() const { return velocity_; }

    void OnEnable() override;

protected:
    bool movesAsCharacter() const override { return true; }

private:
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_{0.0f};
};

}  // namespace engine
