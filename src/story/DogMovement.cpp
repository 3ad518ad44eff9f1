/*
 * Walks the dog through a cycle of moving and waiting. MoveToNextPoint, first called from Start,
 * sends the agent off and clears isWaiting; Update notices the arrival, sets it again and
 * schedules the next move. While walking, the dog is turned by hand toward its velocity; while
 * waiting, it may bark once at a near cat. Without an agent Update does nothing, but a touch still
 * brings a bark.
 */
#include "story/DogMovement.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "player/SoundSetting.h"

namespace {
constexpr float kTurnRate = 5.0f;      // blend factor per second
constexpr float kTurnMinSpeed = 0.1f;  // metres per second
}  // namespace

void DogMovement::Start() {
    agent = engine::Ref<engine::NavMeshAgent>(GetComponent<engine::NavMeshAgent>());
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    // The model faces backwards, so the dog turns itself (see Update).
    if (agent) agent->updateRotation = false;
    if (!movePoints.empty()) MoveToNextPoint();
}

void DogMovement::MoveToNextPoint() {
    if (movePoints.empty()) return;
    if (currentTargetIndex >= static_cast<std::int32_t>(movePoints.size())) currentTargetIndex = 0;
    if (animator) animator->SetBool("isWalking", true);
    const auto& point = movePoints[static_cast<std::size_t>(currentTargetIndex)];
    if (agent && point) agent->SetDestination(point->transform().position());
    isWaiting = false;
    barkedAtThisStop = false;
    // The index already names the stop after the one being walked to: with three points it runs 0,
    // 1, 2 and back to 0.
    currentTargetIndex = (currentTargetIndex + 1) % static_cast<std::int32_t>(movePoints.size());
}

void DogMovement::Update() {
    if (!agent) return;
    // Standing at a stop, the dog keeps an eye out: the cat coming near gets one bark.
    if (isWaiting && !barkedAtThisStop && SpotsTheCat()) {
        barkedAtThisStop = true;
        Bark();
    }
    if (!agent->pathPending() && agent->remainingDistance() <= agent->stoppingDistance &&
        !isWaiting) {
        // Set along with the delayed call, so later frames at the same stop do not schedule it
        // again.
        isWaiting = true;
        if (animator) animator->SetBool("isWalking", false);
        Invoke(&DogMovement::MoveToNextPoint, static_cast<float>(waitAtDestination));
        return;
    }
    const engine::Vector3 velocity = agent->velocity();
    // Near standstill the velocity gives no steady direction, so the dog keeps its last facing.
    if (engine::Magnitude(velocity) > kTurnMinSpeed) {
        const engine::Quaternion facing = engine::LookRotation(engine::Normalized(velocity)) *
                                          engine::AngleAxis(180.0f, engine::kUp);
        // The blend is capped at 1: a frame of 0.02 s turns a tenth of the remaining way, one of
        // 0.2 s or longer the whole way.
        transform().SetRotation(
            engine::Slerp(transform().rotation(), facing,
                          engine::Clamp01(engine::Time::deltaTime() * kTurnRate)));
    }
}

// A bump leaves barkedAtThisStop alone, so it does not use up the stop's own bark.
void DogMovement::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag("Player")) Bark();
}

bool DogMovement::SpotsTheCat() {
    // The cat is looked for until found: it is not about the house while a menu shows.
    if (!cat) {
        engine::SceneObject* player = engine::FindWithTag("Player");
        if (player == nullptr) return false;
        cat = &player->transform();
    }
    return engine::Distance(cat->position(), transform().position()) <= barkRange;
}

void DogMovement::Bark() {
    if (animator && animator->HasParameter("Bark")) animator->SetTrigger("Bark");
    if (SoundSettingOn() && alertAudioSource) alertAudioSource->Play();
}
