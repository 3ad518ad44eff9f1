#pragma once
// On a breakable vase (tagged "Destroy"): reports it to CheckForVaseBreak when it is destroyed.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class VaseBreakListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
