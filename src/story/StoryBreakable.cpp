/*
 * Turns a collision with something tagged "Ground" into a break: the object is queued for removal,
 * the effects held by `StoryGameplay` are spawned in its place, and Granny is given the spot.
 * `DestroyObj` does the breaking alone, so calling it directly plays no haptic and sends nobody.
 */
#include "story/StoryBreakable.h"

#include "platform/app/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "player/SoundSetting.h"
#include "story/StoryGameplay.h"
#include "story/StoryGranny.h"

namespace {
constexpr float kBrokenPiecesSeconds = 5.0f;
}  // namespace

void StoryBreakable::OnCollisionEnter(const engine::Collision& collision) {
    if (collision.sceneObject == nullptr || !collision.sceneObject->CompareTag("Ground")) return;
    // Touching two floor pieces in one step breaks it once.
    if (sceneObject().destroyQueued()) return;
    const engine::Vector3 where = transform().position();
    DestroyObj();
    engine::Haptics::Play(engine::HapticType::HeavyImpact);
    // The noise of the break is what sends story Granny looking for the pets.
    if (StoryGameplay::instance && StoryGameplay::instance->Granny) {
        StoryGameplay::instance->Granny->MoveToBrokenObject(where);
    }
}

void StoryBreakable::DestroyObj() {
    const engine::Vector3 position = transform().position();
    const engine::Quaternion rotation = transform().rotation();
    // Queued before the manager is looked up, so the object goes even when there is none; only
    // effect, sound and pieces are then left out.
    engine::Destroy(sceneObject());
    StoryGameplay* scene = StoryGameplay::instance.get();
    if (scene == nullptr) return;
    if (scene->throwEffect) engine::Instantiate(scene->throwEffect, position, rotation);
    if (SoundSettingOn() && scene->throwSound) engine::PlayClipAtPoint(scene->throwSound, position);
    if (scene->BrokenVase) {
        engine::SceneObject& pieces = engine::Instantiate(scene->BrokenVase, position, rotation);
        pieces.SetActive(true);
        // The pieces are an object of their own and outlast the broken one, so they need their own
        // removal.
        engine::Destroy(pieces, kBrokenPiecesSeconds);
    }
}
