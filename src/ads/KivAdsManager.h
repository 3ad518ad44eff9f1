#pragma once
// The ad facade as gameplay code calls it. Every request carries a placement, a short text
// naming the moment in the game; the facade reports it to analytics and picks the network.
// Callers test `_Instance` first and go on without an advert when it is empty.

#include <string>

#include "config/AdsFacade.h"
#include "platform/core/Object.h"

class KivAdsManager : public AdsFacade {
public:
    static inline engine::Ref<KivAdsManager> _Instance;  // the first created keeps the slot

    virtual void ShowInterstitial(const std::string& placement) = 0;
    virtual void ShowBanner(const std::string& placement) = 0;
};
