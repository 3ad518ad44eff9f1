#pragma once
// Collider: the shape of a scene object for contacts, triggers and queries. A collider on an
// object with a Rigidbody (on the object itself or on an ancestor) moves with that body;
// one without is static and follows its Transform when the Transform is moved.
//
// Colliders are behaviours so that enabling and disabling switch them: a disabled collider,
// or one whose object is inactive, takes part in nothing and is found by no query. Shape
// fields may be changed at any time; they take effect at the next physics step.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class Collider;
class PhysicsWorld;
class Rigidbody;
class SceneObject;
class Transform;

// An axis-aligned box in world space.
struct Bounds {
    Vector3 center{0.0f};
    Vector3 extents{0.0f};  // half the size along each axis
    Vector3 min() const { return center - extents; }
    Vector3 max() const { return center + extents; }
    Vector3 size() const { return extents * 2.0f; }
    bool Contains(const Vector3& p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
};

// One point of a contact, in world space.
struct ContactPoint {
    Vector3 point{0.0f};
    Vector3 normal{0.0f, 1.0f, 0.0f};  // unit, pointing from the other collider towards this one
    float separation = 0.0f;           // negative while the shapes overlap
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// What a behaviour is told about a contact (OnCollisionEnter/Stay/Exit). Everything refers to
// the other party. The pointers are valid for the duration of the call only: keep a Ref or
// copy what is needed later.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    Rigidbody* rigidbody = nullptr;      // its body, or nullptr when it is static
    Transform* transform = nullptr;      // the body's transform, else the collider's
    SceneObject* sceneObject = nullptr;  // the object of the other collider
    // Velocity of this side minus the other's just before the step that made the contact,
    // in units per second (zero on exit).
    Vector3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;  // empty on exit

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const {
        return contacts.at(static_cast<std::size_t>(index));
    }
};

enum class ColliderShape { Box, Sphere, Capsule, Mesh };

namespace physics_detail {
struct ColliderEntry;
}

class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger = false;  // reports trigger calls instead of colliding

    virtual ColliderShape shapeKind() const = 0;
    // The body this collider moves with, or nullptr when it is static (valid while enabled).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (from its current Transform).
    virtual Bounds bounds() const = 0;
    bool registered() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    Collider() = default;
    // True for a character capsule moved by code: it never joins a body, pushes simulated
    // bodies out of its way and is seen by trigger volumes.
    virtual bool movesAsCharacter() const { return false; }

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace engine
