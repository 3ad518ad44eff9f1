/*
 * Turns a landing on an object tagged "Ground" into a chase and a break. Granny is told first,
 * then DestroyObj spawns the effects held by the scene manager and ends the object. Without a
 * scene manager there is no chase, effect, sound or debris, but the object still goes through its
 * ending.
 */
#include "mischief/MischiefBreakable.h"

#include "mischief/BreakListener.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/MischiefSound.h"
#include "platform/app/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"

namespace {
constexpr float kBrokenPiecesSeconds = 5.0f;  // how long the broken pieces lie about
}

void MischiefBreakable::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.sceneObject == nullptr || !collision.sceneObject->CompareTag("Ground")) return;
    // A breakable that touches two floor pieces in one step breaks once.
    if (sceneObject().destroyQueued()) return;
    MischiefGameplay* scene = MischiefGameplay::instance.get();
    if (scene != nullptr && scene->Granny) scene->Granny->StartFollowingCat(transform().position());
    DestroyObj();
    engine::Haptics::Play(engine::HapticType::HeavyImpact);
}

void MischiefBreakable::DestroyObj() {
    const engine::Vector3 position = transform().position();
    const engine::Quaternion rotation = transform().rotation();
    if (MischiefGameplay* scene = MischiefGameplay::instance.get()) {
        if (scene->throwEffect) engine::Instantiate(scene->throwEffect, position, rotation);
        if (MischiefSound::SoundOn()) engine::PlayClipAtPoint(scene->throwSound, position);
        if (scene->BrokenVase) {
            engine::SceneObject& pieces =
                engine::Instantiate(scene->BrokenVase, position, rotation);
            // Switched on explicitly, so the pieces show even if the prefab is stored inactive.
            pieces.SetActive(true);
            // The removal is scheduled on the pieces themselves and does not depend on this
            // object, which is ended just below.
            engine::Destroy(pieces, kBrokenPiecesSeconds);
        }
    }
    // A listener takes over the ending, in place of the plain destroy.
    if (auto* listener = GetComponent<BreakListener>()) {
        listener->DestroyThis();
    } else {
        engine::Destroy(sceneObject());
    }
}
