#pragma once
// Removes its own object a number of seconds after it first runs (spawned effects, pieces).

#include "platform/core/Component.h"

class DestroyAfterDelay : public engine::Behaviour {
public:
    int delay = 0;  // seconds

    void Start() override;
};
