/*
 * Fills the shared instance slot and takes the animator from the same object, both in Awake.
 */
#include "player/PlayerManager.h"

#include "platform/anim/Animator.h"
#include "platform/core/Slots.h"

void PlayerManager::Awake() {
    engine::PublishLatest(instance, *this);
    anim = GetComponent<engine::Animator>();
}
