/*
 * Turns move, jump and sprint input into one CharacterController::Move call per frame, and look
 * input into yaw and pitch. Update builds on the frame before: JumpAndGravity reads the Grounded
 * result of the previous check, and Move starts from the speed the controller really reached last
 * time. CameraRotation is called separately and turns the body, whose heading sets the walking
 * direction of the next move.
 */
#include "platform/character/FirstPersonController.h"

#include <cmath>

#include "platform/character/CharacterController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

void FirstPersonController::Awake() {
    controller_ = GetComponent<CharacterController>();
    if (!controller_) {
        Log::Error("FirstPersonController on '" + name() +
                   "' needs a CharacterController on the same object; it will not move");
    }
}

void FirstPersonController::Start() {
    jumpTimeoutDelta_ = JumpTimeout;
    fallTimeoutDelta_ = FallTimeout;
    if (CameraTarget) pitch_ = DeltaAngle(0.0f, CameraTarget->transform().localEulerAngles().x);
}

void FirstPersonController::Update() {
    // While the controller is off, the timers and vertical velocity freeze too and later go on
    // from the same values.
    if (!controller_ || !controller_->isActiveAndEnabled()) return;
    const float dt = Time::deltaTime();
    JumpAndGravity(dt);
    GroundedCheck();
    Move(dt);
}

void FirstPersonController::JumpAndGravity(float dt) {
    if (Grounded) {
        fallTimeoutDelta_ = FallTimeout;
        falling_ = false;
        // Pressed to the ground, so that the ground check keeps finding it on slopes.
        if (verticalVelocity_ < 0.0f) verticalVelocity_ = -2.0f;
        // With the defaults the launch speed is sqrt(1.2 * -2 * -15) = 6. Gravity must be
        // negative, or the root has no real value.
        if (jump && jumpTimeoutDelta_ <= 0.0f) {
            // v^2 = 2 g h: the speed that rises exactly JumpHeight.
            verticalVelocity_ = std::sqrt(JumpHeight * -2.0f * Gravity);
            // A jump restarts the timeout: a held button must not launch again while the
            // ground check still touches the floor just after take-off.
            jumpTimeoutDelta_ = JumpTimeout;
        }
        if (jumpTimeoutDelta_ >= 0.0f) jumpTimeoutDelta_ -= dt;
    } else {
        // Refilled while airborne, so the wait before the next jump counts from landing.
        jumpTimeoutDelta_ = JumpTimeout;
        if (fallTimeoutDelta_ >= 0.0f) {
            fallTimeoutDelta_ -= dt;
        } else {
            falling_ = true;
        }
        jump = false;
    }
    // Only falling is capped; abs lets TerminalVelocity be given with either sign.
    verticalVelocity_ = std::max(verticalVelocity_ + Gravity * dt, -std::abs(TerminalVelocity));
}

void FirstPersonController::GroundedCheck() {
    const Vector3 feet = transform().position();
    // The default offset of -0.14 is subtracted, so the centre lies 0.14 above the position and
    // the 0.5 sphere reaches 0.36 below it.
    const Vector3 center(feet.x, feet.y - GroundedOffset, feet.z);
    PhysicsWorld& world = sceneObject().scene().GetOrAddSystem<PhysicsWorld>();
    Grounded = false;
    for (Collider* c :
         world.OverlapSphere(center, GroundedRadius, GroundLayers, QueryTriggers::Ignore)) {
        // The body's own colliders and those of its children would otherwise count as ground in
        // mid-air.
        if (c == controller_.get()) continue;
        if (c->transform().IsChildOf(transform()) || &c->transform() == &transform()) continue;
        Grounded = true;
        break;
    }
}

void FirstPersonController::Move(float dt) {
    CharacterController& cc = *controller_;
    float target = sprint ? SprintSpeed : MoveSpeed;
    if (glm::dot(move, move) <= 0.0f) target = 0.0f;
    const Vector3 v = cc.velocity();
    const float current = std::sqrt(v.x * v.x + v.z * v.z);
    const float deflection = analogMovement ? std::min(glm::length(move), 1.0f) : 1.0f;
    constexpr float kSpeedOffset = 0.1f;
    // Outside the 0.1 band the speed eases from the measured one: from 0 towards 4 at dt 0.02 it
    // covers a fifth, 0.8. Inside, it takes the target and stops creeping.
    if (current < target - kSpeedOffset || current > target + kSpeedOffset) {
        speed_ = Lerp(current, target * deflection, dt * SpeedChangeRate);
    } else {
        speed_ = target;
    }
    Vector3 direction(0.0f);
    if (target > 0.0f)
        direction = Normalized(transform().right() * move.x + transform().forward() * move.y);
    // Flattened and normalised again, so a tilted body still walks level at full speed.
    direction.y = 0.0f;
    direction = Normalized(direction);
    cc.Move(direction * (speed_ * dt) + Vector3(0.0f, verticalVelocity_ * dt, 0.0f));
}

void FirstPersonController::CameraRotation(float factor) {
    if (glm::dot(look, look) < 0.01f) return;
    rotationVelocity_ = look.x * RotationSpeed * factor;
    pitch_ -= look.y * RotationSpeed * factor;
    if (pitch_ < -360.0f) pitch_ += 360.0f;
    if (pitch_ > 360.0f) pitch_ -= 360.0f;
    pitch_ = Clamp(pitch_, BottomClamp, TopClamp);
    // Replaces the whole local rotation, so yaw or roll set on the target elsewhere is lost.
    if (CameraTarget) CameraTarget->transform().SetLocalRotation(Euler(pitch_, 0.0f, 0.0f));
    transform().Rotate(kUp, rotationVelocity_, Space::World);
}

}  // namespace engine
