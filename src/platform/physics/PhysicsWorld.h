#pragma once
// PhysicsWorld: the physics of one scene (scene.GetOrAddSystem<PhysicsWorld>()). Colliders
// and rigid bodies join it when they are enabled and leave it when they are disabled or
// destroyed.
//
// Each fixed step (frame phase 3, after the behaviours' fixed ticks) it:
//   1. takes the poses of static colliders, kinematic bodies and character capsules from
//      their Transforms (and teleports dynamic bodies whose Transform was moved by hand),
//      and the members' settings (shape fields, trigger flag, layer, mass, ...);
//   2. advances the simulation by exactly the engine's fixed delta, as one step;
//   3. writes the poses of dynamic bodies to their Transforms;
//   4. compares the touching pairs with those of the last step and calls OnCollisionEnter/
//      Stay/Exit and OnTriggerEnter/Stay/Exit on the behaviours of both sides (of the
//      collider's object and, when different, of its body's object).
// A collider that is disabled or destroyed while touching produces the exit calls at once.
// Calls are never made from inside the simulation.
//
// Members watch their Transforms, so only poses that changed are copied into Bullet: before
// each query (a query sees every move made before it) and at the step. Settings have no
// change notice and are read once per step.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace engine {

class Rigidbody;

// A hit of a swept capsule (character movement).
struct SweepHit {
    float distance = 0.0f;  // how far the capsule moved before touching
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  // of the surface hit, towards the capsule
    Collider* collider = nullptr;
};

// One overlap of a capsule with a solid collider: moving the capsule by normal * depth
// separates them.
struct Penetration {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float depth = 0.0f;
    Collider* collider = nullptr;
};

// An upright capsule in world space: `center` is its middle, `height` the full length.
struct CapsuleShape {
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
};

class PhysicsWorld final : public SceneSystem {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void FixedStep(float fixedDeltaTime) override;

    Scene& scene() const { return scene_; }
    Vector3 gravity() const;
    void SetGravity(const Vector3& g);  // default (0, -9.81, 0)

    // Collision matrix; symmetric. Layers outside 0..31 are ignored with a warning.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Queries (see Physics.h for their meaning).
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance = kInfiniteDistance,
                                      std::uint32_t layerMask = kDefaultRaycastLayers,
                                      QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance = kInfiniteDistance,
                                       std::uint32_t layerMask = kDefaultRaycastLayers,
                                       QueryTriggers triggers = QueryTriggers::Collide);
    std::optional<RaycastHit> SphereCast(const Vector3& origin, float radius,
                                         const Vector3& direction,
                                         float maxDistance = kInfiniteDistance,
                                         std::uint32_t layerMask = kDefaultRaycastLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> OverlapSphere(const Vector3& center, float radius,
                                         std::uint32_t layerMask = kAllLayers,
                                         QueryTriggers triggers = QueryTriggers::Collide);
    std::vector<Collider*> OverlapSphereWithTag(const Vector3& center, float radius,
                                                const std::string& tag);

    // Character movement support: only solid static colliders, kinematic bodies and other
    // characters are seen (never triggers, dynamic bodies or `ignore`), filtered by the
    // collision matrix against `layer`.
    std::optional<SweepHit> SweepCapsule(const CapsuleShape& capsule, const Vector3& motion,
                                         int layer, const Collider* ignore);
    std::optional<RaycastHit> RaycastSolid(const Vector3& origin, const Vector3& direction,
                                           float maxDistance, int layer, const Collider* ignore);
    std::vector<Penetration> CapsulePenetrations(const CapsuleShape& capsule, int layer,
                                                 const Collider* ignore);

    // Every collider in the world, in registration order (enabled ones only).
    std::vector<Collider*> colliders() const;
    std::size_t bodyCount() const;

    // Takes the Transforms' current poses and the members' settings into the world. Steps do
    // this themselves (queries take the poses); exposed for tools.
    void SyncTransforms();

    // The library side, defined inside the physics library only.
    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);

    Scene& scene_;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
