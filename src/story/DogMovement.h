#pragma once
// The family dog: walks its own loop of points on the navigation mesh, waits a few seconds
// at each, faces where it walks, and barks when the cat bumps into it.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Animator;
class AudioSource;
class NavMeshAgent;
class SceneObject;
}  // namespace engine

class DogMovement : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> movePoints;
    engine::Ref<engine::AudioSource> alertAudioSource;
    std::int32_t waitAtDestination = 0;  // whole seconds at each point

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void MoveToNextPoint();

    bool waiting() const { return isWaiting; }

private:
    std::int32_t currentTargetIndex = 0;
    engine::Ref<engine::NavMeshAgent> agent;
    engine::Ref<engine::Animator> animator;  // "isWalking" bool
    bool isWaiting = false;
};
