#pragma once
// What the start-up chain needs of the ad facade: the network priority it reads from the
// global settings, and the one call that starts the ad networks once the remote values are
// applied. The game's facade, AdsManager, derives from this, so `AdsManager::AdPriority`
// and `GlobalConstant::adPriority` are one type and configuration never depends on the ad code.

#include <cstdint>

#include "platform/core/Component.h"

class AdsFacade : public engine::Behaviour {
public:
    // Which network serves full-screen ads first. Stored as a 32-bit number: a remote value
    // other than 0 or 1 is kept as it came and reads as "not Max".
    enum class AdPriority : std::int32_t { Admob = 0, Max = 1 };

    // Called on the main thread by FirebaseRemoteConfig after the remote values are applied.
    virtual void Init() = 0;
};
