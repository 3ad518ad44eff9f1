/*
 * Copies the ad unit ids into the AdMob and MAX services, starts them, and then routes each
 * request to show an advert to one of them while reporting its placement to analytics.
 * Interstitials and rewarded ads follow adPriority; banners go to AdMob whatever the priority.
 * Requests to show stop early while GlobalConstant::AdsON is off, but requests to hide do not. The
 * services and the router are looked up on each call, and one that is absent is skipped.
 */
#include "ads/KivAdsManager.h"

#include <utility>

#include "ads/AppLovinMax.h"
#include "ads/KIV_Admob.h"
#include "analytics/KIV_AnalyticalManager.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Slots.h"
#include "platform/sdk/admob/MobileAds.h"

namespace admob = engine::sdk::admob;

void KivAdsManager::Awake() {
    engine::PublishIfFree(_Instance, *this);
    // A second facade (the boot scene loaded again) stays out of the slot but survives too.
    engine::DontDestroyOnLoad(sceneObject());
}

void KivAdsManager::Init() {
    engine::Log::Info("Application.version " + engine::Application::version());
    PostInit();
}

// The order matters: ids and key are assigned first, then the SDK-wide settings, and the two
// services start last, so that they start with their values in place.
void KivAdsManager::PostInit() {
    adPriority = GlobalConstant::adPriority;
    if (KIV_Admob* admob = admobInstance.get()) {
        admob->bannerIDMed = GlobalConstant::KIV_Admob_Banner_MID;
        admob->InterMediumFloorID = GlobalConstant::KIV_Admob_Inter_IdMid;
        admob->rewardedIDMed = GlobalConstant::KIV_Admob_Rewarded_Id_Mid;
        admob->appOpenIDMed = GlobalConstant::KIV_Admob_AppOpen_Id_Mid;
        admob->bannerIDHigh = GlobalConstant::KIV_Admob_Banner_HIGH;
        admob->InterHighFloorID = GlobalConstant::KIV_Admob_Inter_IdHigh;
        admob->rewardedIDHigh = GlobalConstant::KIV_Admob_Rewarded_Id_High;
        admob->appOpenIDHigh = GlobalConstant::KIV_Admob_AppOpen_IdHigh;
        admob->LowBannerID = GlobalConstant::KIV_Admob_Banner_Simple;
        admob->interstitialID = GlobalConstant::KIV_Admob_Inter_IdLow;
        admob->rewardedIDLow = GlobalConstant::KIV_Admob_Rewarded_Id_Simple;
        admob->appOpenIDLow = GlobalConstant::KIV_Admob_AppOpen_Id_Low;
    }
    if (AppLovinMax* max = appLovinMax.get()) {
        max->MaxSdkKey = MaxSdkKey;
        max->InterstitialAdUnitId = GlobalConstant::InterstitialAdUnitId;
        max->RewardedAdUnitId = GlobalConstant::RewardedAdUnitId;
    }
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    // Ad callbacks are raised on the main thread, which the analytics code they report to depends
    // on.
    admob::MobileAds::RaiseAdEventsOnMainThread(true);
    if (KIV_Admob* admob = admobInstance.get()) admob->Initialize();
    // MAX starts under either priority, because ShowInterstitial also uses it as the fallback
    // behind AdMob.
    if (AppLovinMax* max = appLovinMax.get()) max->Init();
}

void KivAdsManager::ShowInterstitial(const std::string& placement) {
    // Before anything else: even a request that shows nothing keeps the next return to the
    // foreground from showing an app-open ad.
    KIV_Admob::isInterstialAdPresent = true;
    if (!GlobalConstant::AdsON) return;
    // Reported before a network is chosen, so the event counts requests made while ads are on, not
    // adverts that appeared.
    if (const KIV_AnalyticalManager* router = KIV_AnalyticalManager::instance.get()) {
        router->FB_InterstitialEvent(placement);
        router->GA_InterstitialEvent(placement);
    }
    if (adPriority == AdPriority::Max) {
        // With MAX first there is no second choice: AdMob is not tried when MAX shows nothing.
        if (AppLovinMax* max = appLovinMax.get()) max->ShowInterstitial();
        return;
    }
    // AdMob first, with a MAX interstitial loading as the fallback.
    if (AppLovinMax* max = appLovinMax.get()) max->InitializeInterstitialAds();
    if (KIV_Admob* admob = admobInstance.get()) admob->ShowInterstitial();
}

void KivAdsManager::ShowRewardedAd(std::function<void()> ac, const std::string& placement) {
    // With ads off, the callback is neither stored nor passed on.
    if (!GlobalConstant::AdsON) return;
    // Copied, not moved, because the next line still needs ac; the stored copy serves the overload
    // that takes no callback.
    action = ac;
    ShowRewardedOn(std::move(ac), placement);
}

void KivAdsManager::ShowRewardedAd(const std::string& placement) {
    if (!GlobalConstant::AdsON) return;
    if (GlobalConstant::isLogger) engine::Log::Info("KIV_Admob.Instance");
    // Passes on whatever callback action holds, normally the one from the last request that
    // supplied one.
    ShowRewardedOn(action, placement);
}

void KivAdsManager::ShowRewardedOn(std::function<void()> ac, const std::string& placement) {
    if (adPriority == AdPriority::Max) {
        // Only one branch runs, so ac is moved from at most once.
        if (AppLovinMax* max = appLovinMax.get()) max->ShowRewardedAd(std::move(ac));
    } else if (KIV_Admob* admob = admobInstance.get()) {
        admob->ShowRewardedAdmob(std::move(ac));
    }
    // Reported whether or not an ad was shown.
    if (const KIV_AnalyticalManager* router = KIV_AnalyticalManager::instance.get()) {
        router->FB_VideoEvent(placement);
        router->GA_VideoEvent(placement);
    }
}

// Does not test AdsON itself; both banner methods have done so before calling.
void KivAdsManager::SendScreenEvent(const std::string& placement) const {
    if (const KIV_AnalyticalManager* router = KIV_AnalyticalManager::instance.get()) {
        router->FB_CustomScreenEvent(placement);
        router->GA_CustomScreenEvent(placement);
    }
}

void KivAdsManager::ShowBanner(const std::string& placement) {
    if (!GlobalConstant::AdsON) return;
    // Records that a banner was asked for, not that one is visible: it is set even when there is
    // no AdMob service. The ordinary and the rectangular banner share this flag.
    _isBannerShowing = true;
    if (KIV_Admob* admob = admobInstance.get()) admob->ShowBanner();
    SendScreenEvent(placement);
}

void KivAdsManager::RecShowBanner(const std::string& placement) {
    if (!GlobalConstant::AdsON) return;
    _isBannerShowing = true;
    if (KIV_Admob* admob = admobInstance.get()) admob->ShowRecBanner();
    SendScreenEvent(placement);
}

void KivAdsManager::HideBanner() {
    _isBannerShowing = false;
    HideBannerAppOpen();
}

void KivAdsManager::HideRecBanner() {
    _isBannerShowing = false;
    HideRecBannerAppOpen();
}

// Hides the banner but leaves _isBannerShowing as it was, so the request stays on record;
// HideBanner clears the flag first and then comes here. The rectangular pair below works the same
// way.
void KivAdsManager::HideBannerAppOpen() {
    if (KIV_Admob* admob = admobInstance.get()) admob->HideBanner();
}

void KivAdsManager::HideRecBannerAppOpen() {
    if (KIV_Admob* admob = admobInstance.get()) admob->HideRecBanner();
}
