#pragma once
// The analytics router: turns a game event into an event name with a fixed prefix and sends
// it to Firebase Analytics (an event without parameters) and to GameAnalytics (a design event
// of the same identifier); it also reports the revenue of paid ad impressions to Firebase.
//
// The router keeps no state. A name is the prefix and the caller's text joined as they are:
// nothing is added, cut or checked here, the services decide what they accept. Each event
// comes as two halves (FB_ then GA_) and a combined call that runs both in that order; each
// half sends first and writes its log line afterwards.
//
// Callers reach the router through `instance` and skip the event when it is empty. Main
// thread only: gameplay code and the ad callbacks, which the services deliver there.

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine::sdk::admob {
struct AdValue;
}
namespace engine::sdk::max {
struct AdInfo;
}

class AnalyticsRouter : public engine::Behaviour {
public:
    // Scene-wide slot: a newly created router destroys the older router behaviour.
    static inline engine::Ref<AnalyticsRouter> instance;

    void Awake() override;

    void InterstitialEvent(const std::string& placement) const;  // "ADS_INTER_"
    void FirebaseInterstitialEvent(const std::string& placement) const;
    void GameAnalyticsInterstitialEvent(const std::string& placement) const;

    void VideoEvent(const std::string& placement) const;  // "ADS_REWARDED_"
    void FirebaseVideoEvent(const std::string& placement) const;
    void GameAnalyticsVideoEvent(const std::string& placement) const;

    void CustomScreenEvent(const std::string& placement) const;  // "GD_SCREEN_"
    void FirebaseCustomScreenEvent(const std::string& placement) const;
    void GameAnalyticsCustomScreenEvent(const std::string& placement) const;

    void CustomBtnEvent(const std::string& placement) const;  // "GD_BTN_"
    void FirebaseCustomBtnEvent(const std::string& placement) const;
    void GameAnalyticsCustomBtnEvent(const std::string& placement) const;

    void CustomOtherEvent(const std::string& placement) const;  // "GD_Other_"
    void FirebaseCustomOtherEvent(const std::string& placement) const;
    void GameAnalyticsCustomOtherEvent(const std::string& placement) const;

    void IAPEvent(const std::string& sku) const;  // "IAP_"
    void FirebaseIAPEvent(const std::string& sku) const;
    void GameAnalyticsIAPEvent(const std::string& sku) const;

    // Progression: the name of `Id` (1 to 5, otherwise empty) followed by the level number.
    void ProgressionEvent(std::int32_t Id, std::int32_t LevelNumber) const;
    void FirebaseProgressionEvent(const std::string& msg, std::int32_t LevelNumber) const;
    // Sends a progression event of status `Id` as it comes (0 to 3 are GameAnalytics'
    // own statuses) with the level text as its first level, then the design event.
    void GameAnalyticsProgressionEvent(std::int32_t Id, const std::string& msg,
                                       std::int32_t LevelNumber) const;
    // "GD_LVL_Start" ... "GD_LVL_Retry" for 1 ... 5, an empty text for any other id.
    static std::string ProgressionName(std::int32_t Id);

    // Revenue of one paid AdMob impression; `adType` is "Banner", "Interstitial",
    // "Rewarded" or "AppOpen".
    void ReportAdMobRevenue(const engine::sdk::admob::AdValue& admobAd,
                            const std::string& adType) const;
    // Revenue of one paid MAX impression, as the MAX revenue-paid callback reports it.
    void ReportMaxRevenue(const std::string& adUnitId,
                          const engine::sdk::max::AdInfo& impressionData) const;
    // The reported value of an AdMob paid event: micros to single precision, divided by a
    // million in single precision, then widened (so 1500 micros is 0.0015f as a double).
    static double AdmobRevenueValue(std::int64_t valueMicros);
};
