#pragma once
// The ad facade as gameplay code calls it. Every request carries a placement, a short text
// naming the moment in the game; the facade reports it to analytics and picks the network.
// Callers test `instance` first and go on without an advert when it is empty.
//
// Banners always come from AdMob; interstitials and rewarded ads go to the network that
// `adPriority` names. Nothing starts the networks but Init, which the remote configuration
// calls once its values are applied. The facade's object survives scene loads from its
// creation; the boot scene keeps both services below it, so they survive with it.

#include <functional>
#include <string>

#include "config/AdsFacade.h"
#include "platform/core/Object.h"

class AdMobAds;
class AppLovinMax;

class AdsManager : public AdsFacade {
public:
    static inline engine::Ref<AdsManager> instance;  // the first created keeps the slot

    AdPriority adPriority = AdPriority::Admob;  // replaced by the remote value in PostInit
    bool _isBannerShowing = false;              // the game wants a banner on screen
    std::string MaxSdkKey;                      // handed to the MAX service; never logged
    engine::Ref<AdMobAds> admobInstance;
    engine::Ref<AppLovinMax> appLovinMax;
    std::function<void()> action;  // reward callback of the last ShowRewardedAd(ac, ...)

    void Awake() override;

    // Main thread, after the remote values are applied: logs the version and runs PostInit.
    void Init() override;
    // Copies the remote settings into both services and starts them.
    void PostInit();

    virtual void ShowInterstitial(const std::string& placement);
    void ShowRewardedAd(std::function<void()> ac, const std::string& placement);
    // As above with the stored `action` handed on.
    void ShowRewardedAd(const std::string& placement);
    virtual void ShowBanner(const std::string& placement);
    void ShowRectBanner(const std::string& placement);  // the medium rectangle
    void HideBanner();
    void HideRectBanner();
    // These two leave `_isBannerShowing` as it is.
    void HideBannerAppOpen();
    void HideRectBannerAppOpen();

private:
    // Asks the network of `adPriority` for a rewarded ad with `ac`, then reports the request.
    void ShowRewardedOn(std::function<void()> ac, const std::string& placement);
    void SendScreenEvent(const std::string& placement) const;
};
