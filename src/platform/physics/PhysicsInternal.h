#pragma once
// Private to the physics folder: the Bullet side of the world and of its members.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
inline Quaternion FromBt(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Vector3& p, const Quaternion& q) {
    return btTransform(ToBt(q), ToBt(p));
}

// What a Bullet collision object stands for (kept in its user index).
enum class OwnerKind : int { None = 0, Collider = 1, Body = 2 };

// How a collision object takes part in pair filtering.
enum class Role : int {
    Static,   // a collider without a body
    Moving,   // kinematic body, character capsule, or trigger riding on a body
    Dynamic,  // simulated body
};

struct BodyEntry;

// The values of a collider that its Bullet shape is made from.
struct ShapeKey {
    ColliderShape kind = ColliderShape::Box;
    Vector3 a{0.0f};  // box size; sphere (radius); capsule (radius, height, axis)
    Vector3 center{0.0f};
    Vector3 scale{1.0f};
    unsigned meshRevision = 0;
    std::size_t meshSize = 0;
    bool operator==(const ShapeKey&) const = default;
};

// Entries watch their Transforms: a move puts them on the world's list of moved entries, and
// only those are taken into Bullet by the next sync.
struct ColliderEntry final : TransformWatcher {
    void TransformMoved(Transform& transform) override;

    PhysicsWorld::Impl* world = nullptr;
    bool moved = false;  // on the world's list of moved colliders
    Collider* collider = nullptr;
    std::uint64_t order = 0;  // registration sequence: a stable order for pairs and results
    bool character = false;
    BodyEntry* body = nullptr;  // the body it rides on, if any
    int childIndex = -1;        // index in the body's compound, or -1 when it has its own object
    std::unique_ptr<btCollisionObject> object;  // own object (static, trigger, character)
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;
    ShapeKey key;
    bool shapeValid = false;
    unsigned seenVersion = ~0u;
    int layer = 0;
    bool trigger = false;
    Transform* parent = nullptr;  // to notice re-parenting
};

struct BodyEntry final : TransformWatcher {
    void TransformMoved(Transform& transform) override;

    PhysicsWorld::Impl* world = nullptr;
    bool moved = false;  // on the world's list of moved bodies
    Rigidbody* rb = nullptr;
    std::uint64_t order = 0;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::vector<ColliderEntry*> children;  // solid colliders in the compound, by child index
    std::vector<ColliderEntry*> riders;    // triggers riding on the body
    unsigned writtenVersion = ~0u;
    bool kinematic = false;
    float mass = 1.0f;
    bool useGravity = true;
    float drag = 0.0f;
    float angularDrag = 0.05f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    int layer = 0;
    Vector3 preStepVelocity{0.0f};
    bool inWorld = false;
    bool rebuild = false;  // the compound must be made again from `children`
    bool direct = false;   // the body uses its single part's shape instead of the compound
};

}  // namespace engine::physics_detail

namespace engine {

struct PhysicsWorld::Impl {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();

    PhysicsWorld& owner;
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;

    std::array<std::uint32_t, kLayerCount> layerMasks{};  // bit b of [a]: a collides with b
    std::uint64_t nextOrder = 1;
    std::map<const Collider*, std::unique_ptr<physics_detail::ColliderEntry>> colliders;
    std::map<const Rigidbody*, std::unique_ptr<physics_detail::BodyEntry>> bodies;

    // A touching pair, keyed by the two colliders' registration order (smaller first).
    struct PairKey {
        std::uint64_t a, b;
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        physics_detail::ColliderEntry* a = nullptr;
        physics_detail::ColliderEntry* b = nullptr;
        bool trigger = false;
        std::vector<ContactPoint> points;  // as seen from a (normal towards a)
    };
    std::map<PairKey, PairState> pairs;  // the pairs touching after the last step
    bool readdAll = false;               // the collision matrix changed: pairs must be found again
    // Entries whose Transforms moved since the last sync (or that need a look for another
    // reason, such as a compound to rebuild).
    std::vector<physics_detail::ColliderEntry*> movedColliders;
    std::vector<physics_detail::BodyEntry*> movedBodies;
    // Members that joined since the last step: their settings are still being written by the
    // code that made them, so queries read those too until the step.
    std::vector<physics_detail::ColliderEntry*> newColliders;
    std::vector<physics_detail::BodyEntry*> newBodies;
    bool warnedMeshOnBody = false;

    bool LayersCollide(int a, int b) const;
    static physics_detail::Role RoleOf(const physics_detail::ColliderEntry& e);

    // Membership
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c, bool callExits);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    // Moves every collider to the body it now belongs to (or to none).
    void ResolveAttachments();
    Rigidbody* NearestBody(const Collider& c) const;
    void Attach(physics_detail::ColliderEntry& e, physics_detail::BodyEntry* body);
    void Detach(physics_detail::ColliderEntry& e);
    void MakeOwnObject(physics_detail::ColliderEntry& e);
    void DropOwnObject(physics_detail::ColliderEntry& e);
    void RebuildCompound(physics_detail::BodyEntry& b);
    void ConfigureBody(physics_detail::BodyEntry& b);
    void AddBodyToWorld(physics_detail::BodyEntry& b);
    void RemoveBodyFromWorld(physics_detail::BodyEntry& b);

    // Shapes
    bool BuildShape(physics_detail::ColliderEntry& e);
    static physics_detail::ShapeKey KeyOf(const Collider& c, const Vector3& scale);
    btTransform WorldPoseOf(const physics_detail::ColliderEntry& e) const;
    btTransform LocalPoseInBody(const physics_detail::ColliderEntry& e,
                                const physics_detail::BodyEntry& b) const;

    // The step
    void NoteMoved(physics_detail::ColliderEntry& e);
    void NoteMoved(physics_detail::BodyEntry& b);
    // Takes the poses of the moved entries into Bullet: before every query and step.
    void SyncMoved();
    // SyncMoved, and a look at every member's settings (shape fields, trigger flag, layer,
    // mass, ...), which change without a notice: once per step.
    void Sync();
    void SyncCollider(physics_detail::ColliderEntry& e, bool mayHaveMoved);
    void SyncBody(physics_detail::BodyEntry& b);
    void Step(float dt);
    void WriteBack();
    void WakeBodiesTouching(const btCollisionObject& obj);
    void CollectPairs(const std::map<PairKey, PairState>& previous,
                      std::map<PairKey, PairState>& out) const;
    void Deliver(const std::map<PairKey, PairState>& previous);

    // Objects -> colliders
    physics_detail::ColliderEntry* EntryOf(const btCollisionObject* obj, int childIndex) const;
    static int ChildIndexFromShapeInfo(const btCollisionObject* obj, int index);
    bool QueryAccepts(const physics_detail::ColliderEntry& e, std::uint32_t mask,
                      QueryTriggers triggers) const;
    bool SolidForCharacter(const physics_detail::ColliderEntry& e, int layer,
                           const Collider* ignore) const;
};

}  // namespace engine
