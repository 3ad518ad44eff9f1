/*
 * Runs interstitial and rewarded ads on the MAX SDK and keeps one of each loading or ready. Init
 * starts the SDK, its initialized event registers the ad handlers and asks for the first loads,
 * and from then on the events drive the cycle: a hidden ad or a failed display loads the next one,
 * and a failed load retries after a growing delay. Handlers are registered once per object, their
 * identifiers are kept, and OnDestroy removes them again. Showing an ad also sets the flag shared
 * with the AdMob service, which holds back an app-open ad on the return to the foreground.
 */
#include "ads/AppLovinMax.h"

#include <algorithm>
#include <utility>

#include "ads/AdMobAds.h"
#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Slots.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/max/MaxSdk.h"

namespace max = engine::sdk::max;

namespace {

void Info(const std::string& text) {
    engine::Log::Info(text);
}

// A free function that touches no member, so it can be subscribed directly for both formats
// without the liveness test the other handlers need.
void ReportRevenue(const std::string& adUnitId, const max::AdInfo& info) {
    if (const AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->ReportMaxRevenue(adUnitId, info);
    }
}

}  // namespace

// These built-in units hold until the facade's PostInit writes the remote ones over them.
AppLovinMax::AppLovinMax()
    : InterstitialAdUnitId(GlobalConstant::kMaxInterstitialUnit),
      RewardedAdUnitId(GlobalConstant::kMaxRewardedUnit) {}

void AppLovinMax::Awake() {
    engine::PublishIfFree(Instance, *this);
    // A starting value only: when the facade runs its PostInit, it replaces this key before
    // calling Init.
    MaxSdkKey = builtInSdkKey;
}

void AppLovinMax::OnDestroy() {
    engine::sdk::SdkHost* host = engine::sdk::SdkHost::Find();
    // The SDK host may already be gone at shutdown, and there is then nothing left to unsubscribe
    // from.
    if (host == nullptr) return;
    max::MaxService& service = host->max();
    if (sdkHandlerRegistered_) service.sdkInitialized.Remove(sdkHandler_);
    // The positions in ids must match the order used at registration: 0 loaded, 1 load failed, 2
    // display failed, 3 hidden, 4 revenue. Both formats share these five. The registered flag
    // guards against removing identifiers that were never handed out.
    auto removeAll = [](max::FullScreenCallbacks& events, const int* ids, bool registered) {
        if (!registered) return;
        events.OnAdLoadedEvent.Remove(ids[0]);
        events.OnAdLoadFailedEvent.Remove(ids[1]);
        events.OnAdDisplayFailedEvent.Remove(ids[2]);
        events.OnAdHiddenEvent.Remove(ids[3]);
        events.OnAdRevenuePaidEvent.Remove(ids[4]);
    };
    removeAll(service.interstitial, interstitialHandlers_, interstitialHandlersRegistered_);
    removeAll(service.rewarded, rewardedHandlers_, rewardedHandlersRegistered_);
    // Slots 5 to 7 exist for rewarded ads alone, so the shared helper does not cover them.
    if (rewardedHandlersRegistered_) {
        service.rewarded.OnAdDisplayedEvent.Remove(rewardedHandlers_[5]);
        service.rewarded.OnAdClickedEvent.Remove(rewardedHandlers_[6]);
        service.rewarded.OnAdReceivedRewardEvent.Remove(rewardedHandlers_[7]);
    }
}

void AppLovinMax::Init() {
    Info("Application.version " + engine::Application::version());
    engine::DontDestroyOnLoad(sceneObject());
    // With MAX switched off the object still survives scene loads, but the SDK is never started
    // from here and no initialized handler is added.
    if (!GlobalConstant::isMaxOn) return;
    max::MaxSdk::SetSdkKey(MaxSdkKey);
    max::MaxSdk::InitializeSdk();
    PostInit();
}

void AppLovinMax::PostInit() {
    // The flag keeps a second Init from adding a second handler, which would run the start-up
    // loads twice and overwrite the identifier needed to remove the first.
    if (!sdkHandlerRegistered_) {
        sdkHandlerRegistered_ = true;
        engine::Ref<AppLovinMax> self(this);
        sdkHandler_ = max::MaxSdkCallbacks::OnSdkInitializedEvent() +=
            [self](const max::SdkConfiguration&) {
                if (self) self->OnSdkInitialized();
            };
    }
    engine::sdk::admob::MobileAds::SetiOSAppPauseOnBackground(true);
    engine::sdk::admob::MobileAds::RaiseAdEventsOnMainThread(true);
}

void AppLovinMax::OnSdkInitialized() {
    if (!GlobalConstant::adsOn) return;
    InitializeInterstitialAds();
    InitializeRewardedAds();
}

// The delay doubles with each failure in a row: attempt 1 gives 2, attempt 2 gives 4, attempt 3
// gives 8, up to the cap of kMaxRetryExponent. The lower clamp makes an attempt of 0 wait 2 as
// well.
float AppLovinMax::RetryDelay(int attempt) {
    const int exponent = std::clamp(attempt, 1, kMaxRetryExponent);
    return static_cast<float>(1 << exponent);
}

void AppLovinMax::FailedLoad(int& attempt, void (AppLovinMax::*load)()) {
    // The count stops growing where the delay stops growing, so it can never overflow.
    attempt = std::min(attempt + 1, kMaxRetryExponent);
    // One retry waits at a time, the latest failure's. Every interstitial request also asks
    // for a load, and while the time scale is 0 (a panel up) the retries it would add could
    // only pile up, to all fire at once when the game goes on.
    CancelInvoke(load);
    // The count was raised above, so the first failure after a success goes from 0 to 1 and waits
    // 2. The loaded handler sets it back to 0.
    Invoke(load, RetryDelay(attempt));
}

// Interstitials ---------------------------------------------------------------------------

void AppLovinMax::InitializeInterstitialAds() {
    if (!GlobalConstant::adsOn) return;
    // Only the subscriptions are guarded. The load at the end runs on every call, because the
    // facade calls this again for each interstitial it sends to AdMob first.
    if (!interstitialHandlersRegistered_) {
        interstitialHandlersRegistered_ = true;
        max::FullScreenCallbacks& events = max::MaxSdkCallbacks::Interstitial();
        engine::Ref<AppLovinMax> self(this);
        int* ids = interstitialHandlers_;
        ids[0] = events.OnAdLoadedEvent += [self](const std::string&, const max::AdInfo&) {
            if (self) self->interstitialRetryAttempt = 0;
        };
        ids[1] = events.OnAdLoadFailedEvent += [self](const std::string&, const max::ErrorInfo&) {
            if (self)
                self->FailedLoad(self->interstitialRetryAttempt, &AppLovinMax::LoadInterstitial);
        };
        // A failed display asks for a new ad at once, without the growing delay. If that load
        // fails too, the load-failed handler takes over the waiting.
        ids[2] = events.OnAdDisplayFailedEvent +=
            [self](const std::string&, const max::ErrorInfo& error, const max::AdInfo&) {
                if (!self) return;
                Info("Interstitial failed to display with error code: " + error.ToString());
                self->LoadInterstitial();
            };
        ids[3] = events.OnAdHiddenEvent += [self](const std::string&, const max::AdInfo&) {
            if (!self) return;
            Info("Interstitial dismissed");
            self->LoadInterstitial();
        };
        ids[4] = events.OnAdRevenuePaidEvent += ReportRevenue;
    }
    LoadInterstitial();
}

void AppLovinMax::LoadInterstitial() {
    max::MaxSdk::LoadInterstitial(InterstitialAdUnitId);
}

void AppLovinMax::ShowInterstitial() {
    if (!GlobalConstant::adsOn) return;
    const char* text = "Max_Inter_Failed";
    if (max::MaxSdk::IsInterstitialReady(InterstitialAdUnitId)) {
        // Set only when an ad is really about to cover the game, and before the show call, so it
        // is already in place when the game loses the foreground.
        AdMobAds::isInterstitialAdPresent = true;
        max::MaxSdk::ShowInterstitial(InterstitialAdUnitId);
        text = "Max_Inter_Shown";
    }
    // Reports the outcome, shown or not ready, in addition to the placement the facade has already
    // sent.
    if (const AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->FirebaseInterstitialEvent(text);
        router->GameAnalyticsInterstitialEvent(text);
    }
}

// Rewarded ----------------------------------------------------------------------------

void AppLovinMax::InitializeRewardedAds() {
    // There is no adsOn test here, unlike the interstitial version; OnSdkInitialized makes it
    // before calling.
    if (!rewardedHandlersRegistered_) {
        rewardedHandlersRegistered_ = true;
        max::FullScreenCallbacks& events = max::MaxSdkCallbacks::Rewarded();
        engine::Ref<AppLovinMax> self(this);
        int* ids = rewardedHandlers_;
        ids[0] = events.OnAdLoadedEvent += [self](const std::string&, const max::AdInfo&) {
            if (!self) return;
            Info("Rewarded ad loaded");
            self->rewardedRetryAttempt = 0;
        };
        ids[1] = events.OnAdLoadFailedEvent +=
            [self](const std::string&, const max::ErrorInfo& error) {
                if (!self) return;
                Info("Rewarded ad failed to load with error code: " + error.ToString());
                self->FailedLoad(self->rewardedRetryAttempt, &AppLovinMax::LoadRewardedAd);
            };
        ids[2] = events.OnAdDisplayFailedEvent +=
            [self](const std::string&, const max::ErrorInfo& error, const max::AdInfo&) {
                if (!self) return;
                Info("Rewarded ad failed to display with error code: " + error.ToString());
                self->LoadRewardedAd();
            };
        ids[3] = events.OnAdHiddenEvent += [self](const std::string&, const max::AdInfo&) {
            if (!self) return;
            Info("Rewarded ad dismissed");
            self->LoadRewardedAd();
        };
        ids[4] = events.OnAdRevenuePaidEvent += ReportRevenue;
        ids[5] = events.OnAdDisplayedEvent +=
            [](const std::string&, const max::AdInfo&) { Info("Rewarded ad displayed"); };
        ids[6] = events.OnAdClickedEvent +=
            [](const std::string&, const max::AdInfo&) { Info("Rewarded ad clicked"); };
        ids[7] = events.OnAdReceivedRewardEvent +=
            [self](const std::string&, const max::Reward&, const max::AdInfo&) {
                if (!self) return;
                // The reward is granted on this event, not when the ad is hidden, so closing an ad
                // without earning it runs nothing. The test matters because calling an empty
                // std::function throws.
                if (self->action) self->action();
                Info("Rewarded ad received reward");
            };
    }
    LoadRewardedAd();
}

void AppLovinMax::LoadRewardedAd() {
    max::MaxSdk::LoadRewardedAd(RewardedAdUnitId);
}

void AppLovinMax::ShowRewardedAd(std::function<void()> ac) {
    // Stored first because the reward event reads the member later, after this method has
    // returned. When no ad is ready, the callback replaces the previous one but is not run, and
    // the caller gets no signal.
    action = std::move(ac);
    if (max::MaxSdk::IsRewardedAdReady(RewardedAdUnitId)) {
        AdMobAds::isInterstitialAdPresent = true;
        max::MaxSdk::ShowRewardedAd(RewardedAdUnitId);
    }
}
