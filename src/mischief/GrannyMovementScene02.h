#pragma once
// The mischief-mode Granny as the house fixtures and the task rules reach her: through the
// scene manager's `Granny` field.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class GrannyMovementScene02 : public engine::Behaviour {
public:
    bool isFollowingCat = false;   // a chase is running
    bool isLookingAround = false;  // a look-around or a catch is running

    // The one entry point for a disturbance at `catPosition` (a landing breakable, a tear, a
    // hit). A disturbance during a chase or a look-around is ignored.
    void StartFollowingCat(engine::Vector3 catPosition) {
        if (isFollowingCat || isLookingAround) return;
        isFollowingCat = true;
        lastDisturbance = catPosition;
    }

    engine::Vector3 lastDisturbance{0.0f};  // world position of the noise that started the chase
};
