#pragma once
// The mischief-mode Granny: one behaviour driving her navigation agent and her animation
// controller. Calm, she walks her loop of patrol points and pauses at each (a 6 s stand, or a
// 9 s sit after a half turn before the last two legs). A disturbance sends her to the noise
// for 3 s and then after the cat for `followDuration`; the chase ends in a hide, in time
// running out (both followed by a 9.5 s look-around) or in a catch, which takes over the
// player's camera to face her while the punishment panel shows.
//
// The state lives in the two flags and the running routines; everything runs in the frame
// ticks (phase 5) and the routines (phase 6). The body (this object) sits under the agent's
// object: the patrol keeps its local position at zero, the catch moves the body alone.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class SceneObject;
class Transform;
}  // namespace engine
class HidingBox;

class MischiefGranny : public engine::Behaviour {
public:
    float followDuration = 5.0f;    // seconds of the follow phase of a chase
    float stoppingDistance = 1.0f;  // catch distance (the agent's own one serves the patrol)
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::Transform> cat;                      // the player's character
    std::vector<engine::Ref<engine::Transform>> movePoints;  // walked in order, then again
    engine::Ref<engine::SceneObject> particleEffect;         // optional, shown at a look-around
    engine::Ref<engine::SceneObject> followingEmoji;         // the indicator while she chases
    engine::Ref<engine::AudioSource> lookAroundSound;        // optional
    engine::Ref<engine::SceneObject> MovementAudio;          // hurried steps, on during a chase
    engine::Ref<engine::Transform> grannyReference;          // what the camera faces at a catch
    engine::Ref<engine::Transform> followCamera;             // the player's camera
    std::vector<engine::Ref<HidingBox>> hidingBoxes;         // the boxes that count as hiding
    std::int32_t currentMovePointIndex = 0;                  // the next patrol point
    bool isFollowingCat = false;                             // a chase is running
    bool isLookingAround = false;        // a look-around or a catch sequence is running
    engine::RoutineHandle followHandle;  // the running chase
    static inline engine::Ref<MischiefGranny> instance;  // the latest created wins
    float maxDistance = 10.0f;  // scene units searched when snapping a point onto the mesh

    void Awake() override;
    void Start() override;
    void Update() override;

    // Patrol and look-around.
    void MoveToNextPoint();
    engine::Routine WaitAtMovePoint(std::int32_t movePointIndex);
    engine::Routine RotateSmoothly(float angle);
    void StartLookAroundAnimation();
    engine::Routine ResumePatrolAfterLookAround();
    bool IsPlayerHiding() const;

    // Chase and catch.
    // The one entry point for a disturbance at `catPosition` (a landing breakable, a tear, a
    // hit). Ignored during a chase, a look-around or a catch, and while the cat hides.
    void StartFollowingCat(engine::Vector3 catPosition);
    void ResetAllAnimationsExceptWalk();
    engine::Routine FollowCatForTime(float duration);
    void StopFollowingCat();
    void PlayCatchAnimation();
    engine::Routine LookAtGranny();
    engine::Routine ResumePatrolAfterAnimation(float delay);

private:
    // The agent and the controller are scene content; a Granny without them (a bare test
    // stand-in) still keeps her flags and routines.
    void ReleaseAgent();
    void StopAgent();
    void HaltAgent();  // clears the path and stops
    void Trigger(const char* name);
    void SetDestinationNear(const engine::Vector3& point, bool logWhenMissing);
    // Where she stands at a catch: back along her approach as far as the stand-off, short of
    // the first wall or furniture between her and the cat's eye, on floor she can stand on.
    engine::Vector3 CatchStandPoint() const;
    engine::Routine BlendRotation(engine::Ref<engine::Transform> target, engine::Quaternion from,
                                  engine::Quaternion to, float seconds);
    engine::Routine BlendPosition(engine::Ref<engine::Transform> target, engine::Vector3 from,
                                  engine::Vector3 to, float seconds);

    bool resumingAfterCatch_ = false;  // the second between a catch and her next leg
};
