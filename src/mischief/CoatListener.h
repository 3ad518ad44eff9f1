#pragma once
// On a tearable coat (tagged "Tear"): reports it to CheckForCoat when it is torn while the
// board shows its task; torn earlier, it stays for later.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class CoatListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
