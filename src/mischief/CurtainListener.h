#pragma once
// On a tearable curtain (tagged "Tear"): reports it to CheckForCurtain when it is torn while
// the board shows its task; torn earlier, it stays for later.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class CurtainListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
