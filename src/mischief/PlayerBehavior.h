#pragma once
// The door button's handler: toggles the door the cat's hand last aimed at, with the door
// sound. It keeps no state of its own.

#include "platform/core/Component.h"

class PlayerBehavior : public engine::Behaviour {
public:
    static void OpenDoor();
};
