#pragma once
// On a tearable cushion (tagged "Tear"): reports it to CheckForCushion when it is destroyed.

#include "mischief/BreakListener.h"
#include "platform/core/Component.h"

class CushionListener : public engine::Behaviour, public BreakListener {
public:
    void DestroyThis() override;
};
