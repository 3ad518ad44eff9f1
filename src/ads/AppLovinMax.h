#pragma once
// The AppLovin MAX service: interstitials and rewarded ads, first choice when the facade's
// priority is Max, and AdMob's fallback when MAX is switched on. The facade hands it the SDK
// key and the two ad units and starts it.
//
// Failed loads are retried after 2, 4, 8, 16, 32 and then every 64 seconds of game time (the
// engine's delayed invocation, which stands still at time scale 0); a load that succeeds starts
// the count again. Each SDK event gets one handler, however often the registration runs.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class AppLovinMax : public engine::Behaviour {
public:
    // The key the game ships with, from its ad settings (set before the boot scene is built).
    // Never logged.
    static inline std::string builtInSdkKey;
    // The longest wait between retries is 2^kMaxRetryExponent seconds.
    static constexpr int kMaxRetryExponent = 6;

    std::string MaxSdkKey;  // set to builtInSdkKey when created; replaced by the facade
    std::string InterstitialAdUnitId;
    std::string RewardedAdUnitId;
    static inline engine::Ref<AppLovinMax> Instance;  // the first created keeps the slot
    std::function<void()> action;                     // reward callback of the last show

    AppLovinMax();
    void Awake() override;
    void OnDestroy() override;

    void Init();
    void PostInit();
    void InitializeInterstitialAds();
    void LoadInterstitial();
    void ShowInterstitial();
    void InitializeRewardedAds();
    void LoadRewardedAd();
    void ShowRewardedAd(std::function<void()> ac);

    // Seconds to wait before the next load after `attempt` failures in a row (attempt >= 1).
    static float RetryDelay(int attempt);

private:
    void OnSdkInitialized();
    void FailedLoad(int& attempt, void (AppLovinMax::*load)());

    int interstitialRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    bool sdkHandlerRegistered_ = false;
    bool interstitialHandlersRegistered_ = false;
    bool rewardedHandlersRegistered_ = false;
    int sdkHandler_ = 0;
    int interstitialHandlers_[5] = {};
    int rewardedHandlers_[8] = {};
};
