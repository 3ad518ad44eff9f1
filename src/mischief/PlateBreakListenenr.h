#pragma once
// On a breakable plate (tagged "Destroy"): reports it to CheckForPlates when it is destroyed.

#include "mischief/BreakObjsListner.h"
#include "platform/core/Component.h"

class PlateBreakListenenr : public engine::Behaviour, public BreakObjsListner {
public:
    void DestroyThis() override;
};
