#pragma once

#include "boot/GameState.h"

// Told by a GameStateManager whenever its current state changes.
class IStateObserver {
public:
    virtual ~IStateObserver() = default;
    virtual void OnStateChanged(GameState newState) = 0;
};
