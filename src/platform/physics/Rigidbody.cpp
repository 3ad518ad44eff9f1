/*
 * Connects the component to its Bullet body, joining the physics world on enable and leaving it on
 * disable or destruction. Velocity, force and torque calls reach the body through entry_, and do
 * nothing while it is null. Writes first synchronise the world, then change the body, then wake
 * it, because a sleeping body would not act on the change.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/SceneObject.h"
#include "platform/physics/PhysicsInternal.h"

namespace engine {

using physics_detail::FromBt;
using physics_detail::ToBt;

Rigidbody::~Rigidbody() {
    if (world_ != nullptr) world_->impl_->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    // The guard keeps a body that already has a world from being added twice. The scene's
    // PhysicsWorld is created here if it has none yet.
    if (world_ == nullptr) sceneObject().scene().GetOrAddSystem<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this);
}

Vector3 Rigidbody::velocity() const {
    return entry_ != nullptr ? FromBt(entry_->body->getLinearVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetVelocity(const Vector3& v) {
    if (entry_ == nullptr) return;
    world_->SyncTransforms();
    entry_->body->setLinearVelocity(ToBt(v));
    entry_->body->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
    return entry_ != nullptr ? FromBt(entry_->body->getAngularVelocity()) : Vector3(0.0f);
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
    if (entry_ == nullptr) return;
    world_->SyncTransforms();
    entry_->body->setAngularVelocity(ToBt(w));
    entry_->body->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (entry_ == nullptr) return;
    // Settings made just before (isKinematic = false, mass...) apply to this push.
    world_->SyncTransforms();
    // The entry is looked at again because the synchronisation may have changed it, including its
    // kinematic flag.
    if (entry_ == nullptr || entry_->kinematic) return;
    btRigidBody& body = *entry_->body;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body.applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: acceleration 2 on
            // mass 3 is applied as force 6.
            body.applyCentralForce(f * entry_->mass);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Setting the velocity directly bypasses the factor that Bullet applies to impulses,
            // so it is applied here: a change of (1, 2, 3) with factor (1, 0, 1) adds (1, 0, 3).
            body.setLinearVelocity(body.getLinearVelocity() + f * body.getLinearFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (entry_ == nullptr) return;
    world_->SyncTransforms();
    if (entry_ == nullptr || entry_->kinematic) return;
    btRigidBody& body = *entry_->body;
    const btVector3 t = ToBt(torque);
    const btVector3 inertia = body.getLocalInertia();
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(t);
            break;
        case ForceMode::Acceleration:
            body.applyTorque(t * inertia);
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + t * body.getAngularFactor());
            break;
    }
    body.activate(true);
}

void Rigidbody::WakeUp() {
    if (entry_ != nullptr) entry_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // A body that is only about to fall asleep has another state and still counts as awake.
    return entry_ != nullptr && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
