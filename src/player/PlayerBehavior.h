#pragma once
// The door button's handler: toggles the door the hand last aimed at, with the door sound.

#include "platform/core/Component.h"

class PlayerBehavior : public engine::Behaviour {
public:
    // Bound to the door button. A door without a DoorHandler does nothing and plays nothing.
    void OpenDoor();
};
