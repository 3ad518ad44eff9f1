#pragma once
// On a tearable curtain (tagged "Tear"): reports it to CheckForCurtain when it is destroyed.

#include "mischief/BreakObjsListner.h"
#include "platform/core/Component.h"

class CurtainListener : public engine::Behaviour, public BreakObjsListner {
public:
    void DestroyThis() override;
};
