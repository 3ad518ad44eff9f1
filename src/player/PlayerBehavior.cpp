#include "player/PlayerBehavior.h"

#include "mischief/Doorhandler.h"
#include "mischief/MischiefSound.h"
#include "player/PickedThrow.h"

void PlayerBehavior::OpenDoor() {
    PickedThrow* hand = PickedThrow::Instance.get();
    if (hand == nullptr || !hand->currentDoor) return;
    Doorhandler* door = hand->currentDoor->GetComponent<Doorhandler>();
    if (door == nullptr) return;
    door->Open();
    MischiefSound::DoorSound();  // the same clip for opening and for closing
}
