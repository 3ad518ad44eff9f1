#pragma once
// On a breakable plate (tagged "Destroy"): reports it to CheckForPlates when it is destroyed.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class PlateBreakListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
