/*
 * Routes each advert request from the game to one of two network services and reports it to
 * analytics. PostInit first copies the remote settings into both services and only then starts
 * them, so Init has to run once those settings are in place. Show calls do nothing visible while
 * GlobalConstant::adsOn is false, and hide calls work regardless of it. Either service reference
 * may be empty, in which case its part of a request is skipped without an error.
 */
#include "ads/AdsManager.h"

#include <utility>

#include "ads/AdMobAds.h"
#include "ads/AppLovinMax.h"
#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Slots.h"
#include "platform/sdk/admob/MobileAds.h"

namespace admob = engine::sdk::admob;

void AdsManager::Awake() {
    engine::PublishIfFree(instance, *this);
    // A second facade (the boot scene loaded again) stays out of the slot but survives too.
    engine::DontDestroyOnLoad(sceneObject());
}

void AdsManager::Init() {
    engine::Log::Info("Application.version " + engine::Application::version());
    PostInit();
}

// The order matters here: the priority and the unit identifiers go in first, then the two app-wide
// SDK switches, and the services start last. A service started earlier could request ads with the
// identifiers it held before the copy.
void AdsManager::PostInit() {
    adPriority = GlobalConstant::adPriority;
    if (AdMobAds* admob = admobInstance.get()) {
        admob->bannerIDMed = GlobalConstant::admobBannerMid;
        admob->InterMediumFloorID = GlobalConstant::admobInterstitialMid;
        admob->rewardedIDMed = GlobalConstant::admobRewardedMid;
        admob->appOpenIDMed = GlobalConstant::admobAppOpenMid;
        admob->bannerIDHigh = GlobalConstant::admobBannerHigh;
        admob->InterHighFloorID = GlobalConstant::admobInterstitialHigh;
        admob->rewardedIDHigh = GlobalConstant::admobRewardedHigh;
        admob->appOpenIDHigh = GlobalConstant::admobAppOpenHigh;
        admob->LowBannerID = GlobalConstant::admobBannerSimple;
        admob->interstitialID = GlobalConstant::admobInterstitialLow;
        admob->rewardedIDLow = GlobalConstant::admobRewardedSimple;
        admob->appOpenIDLow = GlobalConstant::admobAppOpenLow;
    }
    // These assignments replace the defaults that the MAX service gives itself in its constructor
    // and in Awake, so they must come before its Init, which hands the key to the SDK.
    if (AppLovinMax* max = appLovinMax.get()) {
        max->MaxSdkKey = MaxSdkKey;
        max->InterstitialAdUnitId = GlobalConstant::InterstitialAdUnitId;
        max->RewardedAdUnitId = GlobalConstant::RewardedAdUnitId;
    }
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    admob::MobileAds::RaiseAdEventsOnMainThread(true);
    if (AdMobAds* admob = admobInstance.get()) admob->Initialize();
    if (AppLovinMax* max = appLovinMax.get()) max->Init();
}

void AdsManager::ShowInterstitial(const std::string& placement) {
    // Before anything else: even a request that shows nothing keeps the next return to the
    // foreground from showing an app-open ad.
    AdMobAds::isInterstitialAdPresent = true;
    if (!GlobalConstant::adsOn) return;
    // Reported before a network is chosen, so this counts requests for an interstitial, not ads
    // that appeared.
    if (const AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->FirebaseInterstitialEvent(placement);
        router->GameAnalyticsInterstitialEvent(placement);
    }
    if (adPriority == AdPriority::Max) {
        if (AppLovinMax* max = appLovinMax.get()) max->ShowInterstitial();
        return;
    }
    // AdMob first, with a MAX interstitial loading as the fallback.
    if (AppLovinMax* max = appLovinMax.get()) max->InitializeInterstitialAds();
    // The MAX call above only asks for a load. Nothing here shows that ad if AdMob has none ready.
    if (AdMobAds* admob = admobInstance.get()) admob->ShowInterstitial();
}

void AdsManager::ShowRewardedAd(std::function<void()> ac, const std::string& placement) {
    if (!GlobalConstant::adsOn) return;
    // The copy has to be taken before the move on the next line, which may leave ac empty. The
    // overload without a callback reuses this stored one. With ads off, the return above leaves
    // the previous callback in place.
    action = ac;
    ShowRewardedOn(std::move(ac), placement);
}

void AdsManager::ShowRewardedAd(const std::string& placement) {
    if (!GlobalConstant::adsOn) return;
    if (GlobalConstant::isLogger) engine::Log::Info("KIV_Admob.Instance");
    ShowRewardedOn(action, placement);
}

// Exactly one network is asked. Unlike interstitials, a rewarded request prepares no fallback on
// the other one.
void AdsManager::ShowRewardedOn(std::function<void()> ac, const std::string& placement) {
    if (adPriority == AdPriority::Max) {
        if (AppLovinMax* max = appLovinMax.get()) max->ShowRewardedAd(std::move(ac));
    } else if (AdMobAds* admob = admobInstance.get()) {
        admob->ShowRewardedAdmob(std::move(ac));
    }
    // Reported whether or not an ad was shown.
    if (const AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->FirebaseVideoEvent(placement);
        router->GameAnalyticsVideoEvent(placement);
    }
}

void AdsManager::SendScreenEvent(const std::string& placement) const {
    if (const AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->FirebaseCustomScreenEvent(placement);
        router->GameAnalyticsCustomScreenEvent(placement);
    }
}

void AdsManager::ShowBanner(const std::string& placement) {
    if (!GlobalConstant::adsOn) return;
    // One flag covers both the standard banner and the rectangle, and it records the wish alone:
    // it is set even when there is no AdMob service to draw anything.
    _isBannerShowing = true;
    if (AdMobAds* admob = admobInstance.get()) admob->ShowBanner();
    SendScreenEvent(placement);
}

void AdsManager::ShowRectBanner(const std::string& placement) {
    if (!GlobalConstant::adsOn) return;
    _isBannerShowing = true;
    if (AdMobAds* admob = admobInstance.get()) admob->ShowRectBanner();
    SendScreenEvent(placement);
}

void AdsManager::HideBanner() {
    _isBannerShowing = false;
    // Shares the call that takes the banner down; the only difference between the two methods is
    // the flag cleared above.
    HideBannerAppOpen();
}

void AdsManager::HideRectBanner() {
    _isBannerShowing = false;
    HideRectBannerAppOpen();
}

void AdsManager::HideBannerAppOpen() {
    if (AdMobAds* admob = admobInstance.get()) admob->HideBanner();
}

void AdsManager::HideRectBannerAppOpen() {
    if (AdMobAds* admob = admobInstance.get()) admob->HideRectBanner();
}
