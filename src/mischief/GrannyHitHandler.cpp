#include "mischief/GrannyHitHandler.h"

#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

using namespace engine;

void GrannyHitHandler::OnCollisionEnter(const Collision& collision) {
    // The other body's object, which for a collider on a moving body is the body's own.
    SceneObject* other = collision.rigidbody != nullptr ? &collision.rigidbody->sceneObject()
                                                        : collision.sceneObject;
    if (hasHit || other == nullptr || !other->CompareTag("Granny")) return;
    hasHit = true;
    if (auto* animator = other->GetComponent<Animator>()) animator->SetTrigger("Reaction");
    const Vector3 contact =
        collision.contacts.empty() ? transform().position() : collision.contacts.front().point;
    StartRoutine(React(other, contact));
}

Routine GrannyHitHandler::React(Ref<SceneObject> granny, Vector3 contact) {
    co_await WaitSeconds(0.1f);
    if (reactionSound && granny) {
        if (auto* source = granny->GetComponent<AudioSource>()) {
            source->PlayOneShot(reactionSound, 1.0f);
        }
    }
    // In story mode there is no scene manager: only the reaction and the sound happen.
    MischiefGameplay* scene = MischiefGameplay::instance.get();
    if (scene != nullptr && scene->Granny) scene->Granny->StartFollowingCat(contact);
}
