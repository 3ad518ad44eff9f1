#pragma once
// Rides on a thrown object: the first time it hits Granny she reacts, and in mischief mode
// she starts a chase from the point of contact. Added by the hand at every throw.

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
}

class GrannyHitHandler : public engine::Behaviour {
public:
    engine::AudioClipRef reactionSound;  // played on Granny; empty when added at a throw
    bool hasHit = false;                 // she reacts to this object once only

    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine React(engine::Ref<engine::SceneObject> granny, engine::Vector3 contact);
};
