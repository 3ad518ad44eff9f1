#pragma once
// On a tearable curtain (tagged "Tear"): reports it to CheckForCurtain when it is destroyed.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class CurtainListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
