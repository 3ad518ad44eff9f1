#pragma once
// The AppLovin MAX SDK: an SDK key, start-up, and interstitial and rewarded ads addressed by
// their ad unit. Events are raised through MaxSdkCallbacks on the main thread.
//
// Rules kept from the real SDK:
// - the SDK key is 86 letters, digits, "-" or "_"; it is never logged;
// - an ad unit id is 16 hexadecimal digits;
// - a load for a unit that is loading or ready is ignored; a shown ad is used up (IsReady
//   reads false until the next load succeeds); showing with no ad ready raises display
//   failed with FullscreenAdNotReady; loads before the SDK is initialised fail;
// - an ad unit serves one format, set when it is made on the dashboard (here: by its first
//   load). The state of an ad is kept per format and unit, and a load of the other format
//   for that unit fails with AdLoadFailed.

#include <map>
#include <string>
#include <utility>

#include "platform/sdk/sim/AdEvent.h"

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::max {

enum ErrorCode {
    kUnspecified = -1,
    kNoFill = 204,
    kAdLoadFailed = -5001,
    kNetworkError = -1000,
    kNetworkTimeout = -1001,
    kNoNetwork = -1009,
    kFullscreenAdAlreadyShowing = -23,
    kFullscreenAdNotReady = -24,
    kSdkNotInitialized = -5201,
};

struct ErrorInfo {
    int code = kUnspecified;
    std::string message;
    std::string ToString() const;
};

struct AdInfo {
    std::string adUnitIdentifier;
    std::string adFormat;  // "INTER" or "REWARDED"
    std::string networkName;
    std::string networkPlacement;
    std::string placement;
    std::string creativeIdentifier;
    double revenue = -1.0;  // US dollars; -1 when not known
    std::string revenuePrecision = "estimated";
    std::string ToString() const;
};

struct Reward {
    std::string label;
    int amount = 0;
    std::string ToString() const;
};

struct SdkConfiguration {
    bool isSuccessfullyInitialized = false;
    std::string countryCode;
};

struct FullScreenCallbacks {
    AdEvent<const std::string&, const AdInfo&> OnAdLoadedEvent;
    AdEvent<const std::string&, const ErrorInfo&> OnAdLoadFailedEvent;
    AdEvent<const std::string&, const ErrorInfo&, const AdInfo&> OnAdDisplayFailedEvent;
    AdEvent<const std::string&, const AdInfo&> OnAdDisplayedEvent;
    AdEvent<const std::string&, const AdInfo&> OnAdClickedEvent;
    AdEvent<const std::string&, const AdInfo&> OnAdHiddenEvent;
    AdEvent<const std::string&, const AdInfo&> OnAdRevenuePaidEvent;
    AdEvent<const std::string&, const Reward&, const AdInfo&> OnAdReceivedRewardEvent;  // rewarded
};

struct MaxSdkCallbacks {
    static AdEvent<const SdkConfiguration&>& OnSdkInitializedEvent();
    static FullScreenCallbacks& Interstitial();
    static FullScreenCallbacks& Rewarded();
};

struct MaxSdk {
    static void SetSdkKey(const std::string& sdkKey);
    static void InitializeSdk();
    static bool IsInitialized();

    static void LoadInterstitial(const std::string& adUnitId);
    static bool IsInterstitialReady(const std::string& adUnitId);
    static void ShowInterstitial(const std::string& adUnitId, const std::string& placement = "",
                                 const std::string& customData = "");

    static void LoadRewardedAd(const std::string& adUnitId);
    static bool IsRewardedAdReady(const std::string& adUnitId);
    static void ShowRewardedAd(const std::string& adUnitId, const std::string& placement = "",
                               const std::string& customData = "");
};

bool ValidSdkKey(const std::string& key);
bool ValidMaxAdUnitId(const std::string& adUnitId);

class MaxService {
public:
    explicit MaxService(SdkHost& host) : host_(host) {}

    void SetSdkKey(const std::string& key) { sdkKey_ = key; }
    void InitializeSdk();
    bool initialized() const { return initialized_; }
    void Load(bool rewarded, const std::string& adUnitId);
    bool IsReady(bool rewarded, const std::string& adUnitId) const;
    void Show(bool rewarded, const std::string& adUnitId, const std::string& placement);

    AdEvent<const SdkConfiguration&> sdkInitialized;
    FullScreenCallbacks interstitial;
    FullScreenCallbacks rewarded;

    // Loads asked for per unit, for tests and the debug view.
    int requests(const std::string& adUnitId) const;

private:
    struct Unit {
        bool loading = false;
        bool ready = false;
        AdInfo info;
    };
    FullScreenCallbacks& Callbacks(bool isRewarded) { return isRewarded ? rewarded : interstitial; }

    SdkHost& host_;
    std::string sdkKey_;  // kept in memory only
    bool initializing_ = false;
    bool initialized_ = false;
    std::map<std::pair<bool, std::string>, Unit> units_;  // by (rewarded, ad unit id)
    std::map<std::string, bool> unitIsRewarded_;          // each unit's format, by its id
    std::map<std::string, int> requests_;
};

}  // namespace engine::sdk::max
