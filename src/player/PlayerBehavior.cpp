/*
 * Goes from the hand's current door to its DoorHandler and opens it; a missing hand, door or
 * handler ends the call before the sound.
 */
#include "player/PlayerBehavior.h"

#include "mischief/DoorHandler.h"
#include "mischief/MischiefSound.h"
#include "player/CatHand.h"

void PlayerBehavior::OpenDoor() {
    CatHand* hand = CatHand::Instance.get();
    if (hand == nullptr || !hand->currentDoor) return;
    DoorHandler* door = hand->currentDoor->GetComponent<DoorHandler>();
    if (door == nullptr) return;
    door->Open();
    MischiefSound::DoorSound();  // the same clip for opening and for closing
}
