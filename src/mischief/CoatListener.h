#pragma once
// On a tearable coat (tagged "Tear"): reports it to CheckForCoat when it is destroyed.

#include "mischief/BreakObjsListner.h"
#include "platform/core/Component.h"

class CoatListener : public engine::Behaviour, public BreakObjsListner {
public:
    void DestroyThis() override;
};
