#pragma once
// A trigger volume that switches itself off the first time the cat walks into it.

#include "platform/core/Component.h"

class BedTrigger : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
