#include "mischief/MischiefGranny.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "mischief/HidingBox.h"
#include "mischief/MischiefSound.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/VirtualCamera.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

using namespace engine;

namespace {

constexpr float kApproachSeconds = 3.0f;    // walking to the noise before the cat is followed
constexpr float kStandSeconds = 6.0f;       // a standing pause
constexpr float kSitSeconds = 9.0f;         // a sit-down pause
constexpr float kLookAroundSeconds = 9.5f;  // the look-around after a chase
constexpr float kTurnRate = 1.5f;           // of a half turn per second (about 2/3 s)
constexpr float kCatchStandOff = 7.0f;      // units between Granny and the caught cat, at most
constexpr float kCameraPullBack = 1.1f;     // units the camera backs off at a catch, at most
constexpr float kClearance = 0.4f;          // kept between her (or the camera) and a wall
constexpr float kStandOffStep = 0.25f;      // units stepped in while looking for her floor
constexpr float kFloorSnap = 0.15f;         // a stand point this near the mesh is on her floor
constexpr float kAngryAboveHeight = 2.0f;   // a cat higher than this is out of reach

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// How far the view runs from `origin` along `direction` before something solid stops it,
// looking past triggers and past the objects under `skipA` and `skipB` (Granny, the cat).
float FreeDistance(const Vector3& origin, const Vector3& direction, float maxDistance,
                   const Transform* skipA, const Transform* skipB) {
    for (const RaycastHit& hit : Physics::RaycastAll(origin, direction, maxDistance)) {
        if (hit.collider == nullptr || hit.collider->isTrigger) continue;
        const Transform& t = hit.collider->transform();
        if ((skipA != nullptr && (&t == skipA || t.IsChildOf(*skipA))) ||
            (skipB != nullptr && (&t == skipB || t.IsChildOf(*skipB)))) {
            continue;
        }
        return hit.distance;
    }
    return maxDistance;
}

}  // namespace

void MischiefGranny::Awake() {
    instance = this;
}

void MischiefGranny::Start() {
    MoveToNextPoint();
}

void MischiefGranny::Update() {
    // The walk blend follows her real speed, chase or not.
    if (animator) animator->SetFloat("Walk", agent ? Magnitude(agent->velocity()) : 0.0f);
    // A chase or a look-around drives her.
    if (isFollowingCat || isLookingAround) return;
    // Arrived: the next leg (which begins with a pause). After a catch her path is cleared,
    // which reads as arrived; the resume after the catch starts her next leg itself, so that
    // she goes on to the point after the one she was heading for, not the one after that.
    if (!resumingAfterCatch_ && agent && !agent->pathPending() &&
        agent->remainingDistance() <= agent->stoppingDistance) {
        MoveToNextPoint();
    }
    // The body stays on the agent.
    transform().SetLocalPosition(Vector3(0.0f));
}

// Patrol ----------------------------------------------------------------------------------

void MischiefGranny::MoveToNextPoint() {
    if (movePoints.empty() || isFollowingCat || isLookingAround) return;
    const auto count = static_cast<std::int32_t>(movePoints.size());
    const std::int32_t i = currentMovePointIndex;
    const Ref<Transform>& point = movePoints[static_cast<std::size_t>(i)];
    if (agent && point) agent->SetDestination(point->position());
    currentMovePointIndex = (i + 1) % count;
    // Never cancelled: the pause ends by itself whatever happens meanwhile.
    StartRoutine(WaitAtMovePoint(i));
}

Routine MischiefGranny::WaitAtMovePoint(std::int32_t movePointIndex) {
    if (isFollowingCat || isLookingAround) co_return;
    // She pauses where she is; the destination set for the next leg stays.
    StopAgent();
    if (animator) animator->SetFloat("Walk", 0.0f);
    const auto count = static_cast<std::int32_t>(movePoints.size());
    if (movePointIndex >= count - 2) {
        // The last two legs start from a seat, turned round to sit down.
        StartRoutine(RotateSmoothly(180.0f));
        Trigger("sitAnimation");
        co_await WaitSeconds(kSitSeconds);
        transform().SetLocalEulerAngles(Vector3(0.0f));
        ReleaseAgent();
    } else {
        Trigger("StandAtPosint");
        co_await WaitSeconds(kStandSeconds);
        ReleaseAgent();
    }
}

Routine MischiefGranny::RotateSmoothly(float angle) {
    const Quaternion start = transform().rotation();
    const Quaternion target = start * AngleAxis(angle, kUp);  // about her own vertical axis
    float t = 0.0f;
    while (t < 1.0f) {
        t += kTurnRate * Time::deltaTime();
        transform().SetRotation(Slerp(start, target, Clamp01(t)));
        co_await NextFrame();
    }
}

void MischiefGranny::StartLookAroundAnimation() {
    isFollowingCat = false;
    isLookingAround = true;
    StopAgent();
    Trigger("LookAround");
    // The look-around sound plays whatever the sound setting.
    SetShown(particleEffect, true);
    if (lookAroundSound) lookAroundSound->Play();
    SetShown(MovementAudio, false);
    StartRoutine(ResumePatrolAfterLookAround());
}

Routine MischiefGranny::ResumePatrolAfterLookAround() {
    co_await WaitSeconds(kLookAroundSeconds);
    isLookingAround = false;
    ReleaseAgent();
    MoveToNextPoint();
}

bool MischiefGranny::IsPlayerHiding() const {
    for (const Ref<HidingBox>& box : hidingBoxes) {
        if (box && box->isPlayerInside) return true;
    }
    return false;
}

// Chase -----------------------------------------------------------------------------------

void MischiefGranny::StartFollowingCat(Vector3 catPosition) {
    // One chase at a time, none after a chase until her patrol resumes, none at a hidden cat.
    if (isFollowingCat || isLookingAround || IsPlayerHiding()) return;
    isFollowingCat = true;
    ReleaseAgent();
    ResetAllAnimationsExceptWalk();
    // No mesh near the noise: she heads on for her previous destination.
    SetDestinationNear(catPosition, false);
    SetShown(followingEmoji, true);
    if (MischiefSound::SoundOn()) SetShown(MovementAudio, true);
    if (TaskCheckManager::instance) TaskCheckManager::instance->PlayerIrritatedGranny();
    StopRoutine(followHandle);
    followHandle = StartRoutine(FollowCatForTime(followDuration));
}

void MischiefGranny::ResetAllAnimationsExceptWalk() {
    if (!animator) return;
    for (const char* name : {"StandAtPosint", "LookAround", "Hit", "Idle", "Search", "Scratch"}) {
        animator->ResetTrigger(name);
    }
}

Routine MischiefGranny::FollowCatForTime(float duration) {
    // The approach: she walks to the noise and nothing is tested.
    float followTimer = 0.0f;
    ReleaseAgent();
    co_await WaitSeconds(kApproachSeconds);
    // The follow phase, one test per frame.
    while (followTimer < duration) {
        if (IsPlayerHiding()) {
            StopFollowingCat();
            if (TaskCheckManager::instance) TaskCheckManager::instance->PlayerHidSuccessfully();
            co_return;
        }
        if (cat) {
            const float d = Distance(transform().position(), cat->position());
            if (d <= stoppingDistance) {
                PlayCatchAnimation();
                co_return;
            }
            std::ostringstream line;
            line << d << " distance";
            Log::Debug(line.str());  // every follow frame: kept off the console
            SetDestinationNear(cat->position(), true);
        }
        followTimer += Time::deltaTime();
        co_await NextFrame();
    }
    // Time up: the indicator stays shown through the look-around.
    StartLookAroundAnimation();
}

void MischiefGranny::StopFollowingCat() {
    isFollowingCat = false;
    HaltAgent();
    SetShown(followingEmoji, false);
    SetShown(MovementAudio, false);
    StartLookAroundAnimation();
}

void MischiefGranny::PlayCatchAnimation() {
    isFollowingCat = false;
    HaltAgent();
    // Only the body steps back, on the side she came from; the agent stays put.
    if (cat) transform().SetPosition(CatchStandPoint());
    if (animator) animator->SetBool("Speed", false);
    SetShown(followingEmoji, false);
    SetShown(MovementAudio, false);
    StartRoutine(LookAtGranny());
}

Vector3 MischiefGranny::CatchStandPoint() const {
    // Back along her approach: from the cat towards where she is (her back, when she stands
    // on the cat), on her own floor.
    const Vector3 here = transform().position();
    Vector3 away = here - cat->position();
    away.y = 0.0f;
    if (SqrMagnitude(away) < 1e-6f) {
        away = -transform().forward();
        away.y = 0.0f;
    }
    if (SqrMagnitude(away) < 1e-6f) return here;
    away = Normalized(away);
    // As far as the cat's eye sees past her, short of the first wall or piece of furniture.
    const Vector3 eye = followCamera ? followCamera->position() : cat->position();
    const float free =
        FreeDistance(eye, away, kCatchStandOff + kClearance, &transform(), cat.get()) - kClearance;
    // The farthest point of that stretch where she can stand: on the navigation mesh, which
    // keeps her own width clear of walls and furniture.
    for (float d = std::min(free, kCatchStandOff); d > 0.0f; d -= kStandOffStep) {
        Vector3 point = cat->position() + away * d;
        point.y = here.y;
        if (const auto floor = NavMesh::SamplePosition(point, kFloorSnap)) {
            return {point.x, floor->position.y, point.z};
        }
    }
    return here;
}

Routine MischiefGranny::LookAtGranny() {
    if (!followCamera || !grannyReference) co_return;
    // Blocks new chases and the patrol until the end.
    isLookingAround = true;
    // The camera leaves the cat for good; a rig that drove it lets go too.
    const Ref<Transform> camera = followCamera;
    camera->SetParent(nullptr, true);
    if (auto* rig = camera->sceneObject().GetComponent<VirtualCamera>()) Destroy(*rig);
    // Its own behaviours (the look step and the like) hold still meanwhile. The camera
    // component itself keeps drawing: the whole point is that the player sees her.
    std::vector<Ref<Behaviour>> paused;
    for (const auto& component : camera->sceneObject().components()) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour != nullptr && dynamic_cast<Camera*>(behaviour) == nullptr) {
            behaviour->SetEnabled(false);
            paused.emplace_back(behaviour);
        }
    }
    // The cat neither walks nor looks away until the sequence is over: its controller turns
    // the camera it no longer carries.
    Ref<FirstPersonController> held;
    if (cat) held = cat->sceneObject().GetComponent<FirstPersonController>();
    if (held && held->enabled()) {
        held->SetEnabled(false);
    } else {
        held.Reset();
    }
    const Quaternion original = camera->rotation();
    const Quaternion facing = LookRotation(grannyReference->position() - camera->position(), kUp);
    // Turn to her.
    co_await BlendRotation(camera, original, facing, 1.0f);
    // Pull back, short of whatever stands behind the cat.
    const Vector3 near = camera ? camera->position() : Vector3(0.0f);
    Vector3 back = near;
    if (camera) {
        const float room = FreeDistance(near, -camera->forward(), kCameraPullBack + kClearance,
                                        &transform(), cat.get()) -
                           kClearance;
        back = near - camera->forward() * std::clamp(room, 0.0f, kCameraPullBack);
    }
    co_await BlendPosition(camera, near, back, 0.5f);
    if (cat && cat->position().y > kAngryAboveHeight) {
        Trigger("AngryOnCat");
    } else {
        Trigger("HitCat");
    }
    co_await WaitSeconds(2.0f);
    if (UIManager::instance) UIManager::instance->ShowPunishmentPanel();
    co_await BlendPosition(camera, back, near, 0.5f);
    co_await BlendRotation(camera, facing, original, 1.0f);
    for (const Ref<Behaviour>& behaviour : paused) {
        if (behaviour) behaviour->SetEnabled(true);
    }
    co_await WaitSeconds(2.5f);
    if (UIManager::instance) UIManager::instance->HidePunishmentPanel();
    if (held) held->SetEnabled(true);
    ReleaseAgent();
    if (animator) animator->SetBool("Speed", true);
    isLookingAround = false;
    StartRoutine(ResumePatrolAfterAnimation(0.0f));
}

// Blends over `seconds` of game time, one step a frame, then lands exactly on the end.
Routine MischiefGranny::BlendRotation(Ref<Transform> target, Quaternion from, Quaternion to,
                                      float seconds) {
    for (float elapsed = 0.0f; elapsed < seconds; elapsed += Time::deltaTime()) {
        if (!target) co_return;
        target->SetRotation(Slerp(from, to, Clamp01(elapsed / seconds)));
        co_await NextFrame();
    }
    if (target) target->SetRotation(to);
}

Routine MischiefGranny::BlendPosition(Ref<Transform> target, Vector3 from, Vector3 to,
                                      float seconds) {
    for (float elapsed = 0.0f; elapsed < seconds; elapsed += Time::deltaTime()) {
        if (!target) co_return;
        target->SetPosition(Lerp(from, to, elapsed / seconds));
        co_await NextFrame();
    }
    if (target) target->SetPosition(to);
}

Routine MischiefGranny::ResumePatrolAfterAnimation(float /*delay*/) {
    resumingAfterCatch_ = true;
    co_await WaitSeconds(1.0f);
    resumingAfterCatch_ = false;
    ReleaseAgent();
    MoveToNextPoint();
}

// Helpers ---------------------------------------------------------------------------------

void MischiefGranny::ReleaseAgent() {
    if (agent) agent->SetIsStopped(false);
}

void MischiefGranny::StopAgent() {
    if (agent) agent->SetIsStopped(true);
}

void MischiefGranny::HaltAgent() {
    if (!agent) return;
    agent->ResetPath();
    agent->SetIsStopped(true);
}

void MischiefGranny::Trigger(const char* name) {
    if (animator) animator->SetTrigger(name);
}

void MischiefGranny::SetDestinationNear(const Vector3& point, bool logWhenMissing) {
    const auto hit = NavMesh::SamplePosition(point, maxDistance);
    if (hit) {
        if (agent) agent->SetDestination(hit->position);
    } else if (logWhenMissing) {
        Log::Info("Cat not found");
    }
}
