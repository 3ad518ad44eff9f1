/*
 * Looks up the aimed-at door afresh at each press and opens it through its handler; with no hand
 * or no door, the press ends without a sound.
 */
#include "mischief/PlayerBehavior.h"

#include "mischief/Doorhandler.h"
#include "platform/core/SceneObject.h"
#include "player/PickedThrow.h"
#include "settings/AudioManager.h"

void PlayerBehavior::OpenDoor() {
    PickedThrow* hand = PickedThrow::Instance.get();
    if (hand == nullptr || !hand->currentDoor) return;
    auto* door = hand->currentDoor->GetComponent<Doorhandler>();
    if (door == nullptr) return;  // a "Door" without a handler: nothing happens, no sound
    door->Open();
    if (AudioManager::Instance) AudioManager::Instance->PlaySFX(AudioManager::Instance->doorOpen);
}
