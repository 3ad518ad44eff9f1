#pragma once
// Rigidbody: makes its object (and the colliders on it and on its children) move under the
// physics. A dynamic body writes its pose to the Transform after each step; a kinematic body
// follows its Transform instead and pushes dynamic bodies out of its way. Moving the
// Transform of a dynamic body by hand teleports it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class PhysicsWorld;

enum class ForceMode {
    Force,           // mass * distance / time^2, applied over the next step
    Acceleration,    // distance / time^2, mass ignored, over the next step
    Impulse,         // mass * distance / time, at once
    VelocityChange,  // distance / time, mass ignored, at once
};

// Axes that the simulation may not change (bit flags).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<std::uint32_t>(a) |
                                             static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<std::uint32_t>(set) & static_cast<std::uint32_t>(flag)) != 0;
}

namespace physics_detail {
struct BodyEntry;
}

class Rigidbody : public Behaviour {
public:
    ~Rigidbody() override;

    // Settings; changes take effect at the next step or query.
    float mass = 1.0f;          // kilograms, above 0
    float drag = 0.0f;          // linear damping per second (0 = none)
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    // Velocity in world units per second; angular velocity in radians per second (world axes).
    // Reads zero and ignores writes while the body is disabled; a kinematic body reports the
    // motion of its Transform over the last step.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& v);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& w);

    // Ignored by kinematic and disabled bodies.
    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Wakes the body if it has come to rest.
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    physics_detail::BodyEntry* entry_ = nullptr;
};

}  // namespace engine
