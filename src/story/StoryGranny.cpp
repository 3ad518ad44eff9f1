#include "story/StoryGranny.h"

#include "mischief/HidingBox.h"
#include "platform/anim/Animator.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/app/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "player/SoundSetting.h"
#include "story/PunishmentBar.h"
#include "story/StoryGameplay.h"

namespace {

constexpr float kCatReach = 0.5f;  // metres beyond the stopping distance
constexpr float kDogReach = 2.0f;
constexpr float kLookAroundSoundDelay = 0.1f;
constexpr float kCutsceneWithoutTimeline = 6.3f;  // seconds of game time
constexpr float kBreakReach = 2.0f;  // metres from a break to the floor she can stand on

}  // namespace

void StoryGranny::Update() {
    if (!agent) return;
    if (animator) animator->SetFloat("Walk", engine::Magnitude(agent->velocity()));

    if (movingToDestroyedObject) {
        isCheckingObject = true;
        if (agent->pathPending()) return;
        if (agent->remainingDistance() <= agent->stoppingDistance) {
            if (targetFound) {
                if (followingEmoji) followingEmoji->SetActive(true);
            } else {
                LookAround();
            }
            movingToDestroyedObject = false;
        }
        return;
    }

    if (targetFound && target) {
        // The cat slipping into a box ends the chase, whichever pet she was after: while it
        // hides she has eyes for no one, and she looks about where she lost it.
        if (PlayerHiding()) {
            targetFound = false;
            target.Reset();
            if (followingEmoji) followingEmoji->SetActive(false);
            LookAround();
            return;
        }
        agent->SetDestination(target->transform().position());
        const float reach = agent->stoppingDistance + (isCatTarget ? kCatReach : kDogReach);
        if (agent->remainingDistance() <= reach) {
            targetFound = false;
            target.Reset();
            Capture();
        }
        return;
    }

    if (isCheckingObject || agent->pathPending()) return;
    if (agent->remainingDistance() <= agent->stoppingDistance) GoToNextPoint();
}

void StoryGranny::LookAround() {
    if (animator) animator->SetTrigger("LookAround");
    if (particleEffect) particleEffect->SetActive(true);
    if (MovementAudio) MovementAudio->SetActive(false);
    if (lookAroundSound) Invoke(&StoryGranny::PlayLookAroundSound, kLookAroundSoundDelay);
    detectingPets = false;
    agent->ResetPath();
}

bool StoryGranny::PlayerHiding() const {
    for (const auto& box : hidingBoxes) {
        if (box && box->isPlayerInside) return true;
    }
    return false;
}

void StoryGranny::OnCutsceneEnd() {
    // A break or a chase that came while the capture card played keeps her busy: she sees to
    // it first, and the patrol resumes after it.
    if (movingToDestroyedObject || targetFound || isCheckingObject) return;
    GoToNextPoint();
}

void StoryGranny::GoToNextPoint() {
    if (!agent || movePoints.empty()) return;
    if (currentMovePointIndex >= static_cast<std::int32_t>(movePoints.size())) {
        currentMovePointIndex = 0;
    }
    const auto& point = movePoints[static_cast<std::size_t>(currentMovePointIndex)];
    if (point) agent->SetDestination(point->transform().position());
    ++currentMovePointIndex;
}

void StoryGranny::ResumeMovement() {
    if (!agent) return;
    agent->SetIsStopped(false);
    GoToNextPoint();
}

void StoryGranny::OnTriggerStay(engine::Collider& other) {
    // A pet that was already beside her when she was sent is noticed too, not only one that
    // walks in afterwards.
    if (!targetFound) OnTriggerEnter(other);
}

void StoryGranny::OnTriggerEnter(engine::Collider& other) {
    if (!detectingPets) return;
    const bool cat = other.CompareTag("Player");
    if (!cat && !other.CompareTag("Dog")) return;
    // A cat in a box is hidden from her, and while it hides she has eyes for no one.
    if (PlayerHiding()) return;
    target = engine::Ref<engine::SceneObject>(&other.sceneObject());
    isCatTarget = cat;
    targetFound = true;
}

void StoryGranny::Capture() {
    agent->ResetPath();
    if (followingEmoji) followingEmoji->SetActive(false);
    if (MovementAudio) MovementAudio->SetActive(false);
    detectingPets = false;
    PlayCaptureCutscene(isCatTarget ? catCutscene.get() : dogCutscene.get());
    engine::Haptics::Play(isCatTarget ? engine::HapticType::Failure : engine::HapticType::Success);
    if (StoryGameplay::instance && StoryGameplay::instance->fpc) {
        StoryGameplay::instance->fpc->move = engine::Vector2(0.0f);
    }
    isCheckingObject = false;
}

void StoryGranny::PlayCaptureCutscene(engine::SceneObject* cutscene) {
    if (cutscene == nullptr) return;
    PunishmentBar* bar = PunishmentBar::instance.get();
    if (bar != nullptr) bar->ToggleUICanvases(false);
    cutscene->SetActive(true);
    float seconds = kCutsceneWithoutTimeline;
    if (auto* director = cutscene->GetComponent<engine::PlayableDirector>()) {
        director->Stop();
        director->SetTime(0.0);
        director->Play();
        seconds = static_cast<float>(director->duration());
    } else {
        engine::Log::Error("Capture cutscene " + cutscene->name() +
                           " has no timeline director; showing it for 6.3 seconds");
    }
    StartRoutine(HideCutsceneAfter(engine::Ref<engine::SceneObject>(cutscene), seconds));
    if (bar == nullptr) return;
    if (cutscene == catCutscene.get()) {
        bar->PunishCat();
    } else if (cutscene == dogCutscene.get()) {
        bar->PunishDog();
    }
}

engine::Routine StoryGranny::HideCutsceneAfter(engine::Ref<engine::SceneObject> cutscene,
                                               float seconds) {
    co_await engine::WaitSeconds(seconds);
    if (cutscene) cutscene->SetActive(false);
    if (PunishmentBar::instance) PunishmentBar::instance->ToggleUICanvases(true);
}

void StoryGranny::PlayLookAroundSound() {
    if (lookAroundSound) lookAroundSound->Play();
}

void StoryGranny::MoveToBrokenObject(const engine::Vector3& position) {
    movingToDestroyedObject = true;
    if (SoundSettingOn() && MovementAudio) MovementAudio->SetActive(true);
    // A break by a wall or under furniture lies off her floor: she goes to the nearest spot
    // she can stand on, or she would walk on the spot for ever without arriving.
    const auto standing = engine::NavMesh::SamplePosition(position, kBreakReach);
    if (agent) agent->SetDestination(standing ? standing->position : position);
    detectingPets = true;
}
