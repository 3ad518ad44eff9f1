#pragma once
// Story Granny: walks her loop of patrol points; sent to a break, she watches for the pets on
// the way, then either looks around until released or chases the pet she found until she
// catches it. A capture plays that pet's cutscene and steps it along the punishment bar.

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
}  // namespace engine
class HidingBox;

class StoryGranny : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;  // "Walk" float, "LookAround" trigger
    engine::Ref<engine::SceneObject> catCutscene;
    engine::Ref<engine::SceneObject> dogCutscene;
    std::vector<engine::Ref<HidingBox>> hidingBoxes;
    std::vector<engine::Ref<engine::SceneObject>> movePoints;  // walked in a loop
    engine::Ref<engine::SceneObject> particleEffect;           // optional
    engine::Ref<engine::SceneObject> followingEmoji;
    engine::Ref<engine::AudioSource> lookAroundSound;  // optional
    engine::Ref<engine::SceneObject> MovementAudio;    // active means playing

    void Update() override;
    // Her detection zone: the trigger volume on her object.
    void OnTriggerEnter(engine::Collider& other) override;

    void MoveToBrokenObject(const engine::Vector3& position);
    // Authored timeline signals.
    void NowMove() { isCheckingObject = false; }
    void ResumeMovement();
    void OnCutsceneEnd() { GoToNextPoint(); }

    bool watching() const { return detectingPets; }
    bool hasTarget() const { return targetFound && static_cast<bool>(target); }
    bool busyChecking() const { return isCheckingObject; }
    // She has found the cat and goes after it.
    bool chasingCat() const { return hasTarget() && isCatTarget; }

private:
    void GoToNextPoint();
    void Capture();
    void PlayCaptureCutscene(engine::SceneObject* cutscene);
    engine::Routine HideCutsceneAfter(engine::Ref<engine::SceneObject> cutscene, float seconds);
    void PlayLookAroundSound();

    bool movingToDestroyedObject = false;
    std::int32_t currentMovePointIndex = 0;
    bool isCheckingObject = false;
    bool isCatTarget = false;
    engine::Ref<engine::SceneObject> target;
    bool targetFound = false;
    bool detectingPets = false;
};
