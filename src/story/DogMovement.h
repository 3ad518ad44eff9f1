#pragma once
// The family dog: walks its own loop of points on the navigation mesh, waits a few seconds
// at each, faces where it walks, and barks when the cat bumps into it, or, once a stop, when
// it spots the cat near while it stands there. A bark is the animator's "Bark" trigger (the
// dog's bark clip) with the alert sound when the sound setting is on.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class SceneObject;
class Transform;
}  // namespace engine

class DogMovement : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> movePoints;
    engine::Ref<engine::AudioSource> alertAudioSource;
    std::int32_t waitAtDestination = 0;  // whole seconds at each point
    float barkRange = 2.0f;              // metres: a cat this near a waiting dog is barked at

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void MoveToNextPoint();
    void Bark();

    bool waiting() const { return isWaiting; }

private:
    bool SpotsTheCat();
    std::int32_t currentTargetIndex = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;  // "isWalking" bool, "Bark" trigger
    bool isWaiting = false;
    bool barkedAtThisStop = false;
    engine::Ref<engine::Transform> cat;  // the object tagged "Player", once found
};
