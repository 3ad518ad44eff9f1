#pragma once
// FirstPersonController: walks, sprints, jumps and falls a CharacterController on its own
// object from a move vector, and turns the view: yaw on its own body, pitch on the camera
// target. Every frame tick runs, in this order: jump and gravity, the ground check, the move.
//
// The look input is not read here: the game's look step (LateUpdate) decides the delta and
// calls CameraRotation with it.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace engine {

class CharacterController;
class SceneObject;

class FirstPersonController : public Behaviour {
public:
    // Input, set by the on-screen controls every frame ----------------------------------
    Vector2 move{0.0f};  // x sideways, y forwards, each in -1..1
    Vector2 look{0.0f};  // view delta of this frame (screen pixels or stick units)
    bool jump = false;   // held jump button; dropped while in the air
    bool sprint = false;
    bool analogMovement = false;  // scale the speed by the stick's deflection

    // Settings --------------------------------------------------------------------------
    float RotationSpeed = 1.0f;      // look speed factor (set at run time by the game)
    float TopClamp = 90.0f;          // highest pitch of the camera target, degrees
    float BottomClamp = -90.0f;      // lowest pitch, degrees
    float MoveSpeed = 4.0f;          // units per second
    float SprintSpeed = 6.0f;        // units per second
    float SpeedChangeRate = 10.0f;   // acceleration factor
    float JumpHeight = 1.2f;         // units
    float Gravity = -15.0f;          // units per second squared
    float JumpTimeout = 0.1f;        // seconds on the ground before another jump
    float FallTimeout = 0.15f;       // seconds in the air before the fall state
    float GroundedOffset = -0.14f;   // the ground-check sphere's centre is this far below the feet
    float GroundedRadius = 0.5f;     // radius of the ground-check sphere
    float TerminalVelocity = 53.0f;  // fastest fall, units per second
    std::uint32_t GroundLayers = kAllLayers;  // what the ground check counts as ground
    Ref<SceneObject> CameraTarget;            // holds the view's pitch (a child of this object)

    // State -----------------------------------------------------------------------------
    bool Grounded = true;

    float pitch() const { return pitch_; }                        // degrees, of the camera target
    float rotationVelocity() const { return rotationVelocity_; }  // yaw of the last look, degrees
    float verticalVelocity() const { return verticalVelocity_; }  // units per second
    float speed() const { return speed_; }                        // horizontal, units per second
    bool falling() const { return falling_; }                     // in the air past FallTimeout
    CharacterController* controller() const { return controller_.get(); }

    // Turns the view by `look` (squared length below 0.01 does nothing): yaw of the body by
    // look.x * RotationSpeed * factor degrees, pitch by -look.y * RotationSpeed * factor,
    // kept within [BottomClamp, TopClamp]. `factor` is 1 for mouse deltas and the frame time
    // for touch deltas. Called by the game's look step in LateUpdate.
    void CameraRotation(float factor);

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void JumpAndGravity(float dt);
    void GroundedCheck();
    void Move(float dt);

    Ref<CharacterController> controller_;
    float pitch_ = 0.0f;
    float rotationVelocity_ = 0.0f;
    float verticalVelocity_ = 0.0f;
    float speed_ = 0.0f;
    float jumpTimeoutDelta_ = 0.0f;
    float fallTimeoutDelta_ = 0.0f;
    bool falling_ = false;
};

}  // namespace engine
