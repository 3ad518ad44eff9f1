#pragma once
// Interstitial, rewarded and app-open ads. Each is loaded with a static Load that answers on
// a later frame with the ad or a load error. An ad is used once: a second Show fails with
// "The ad has already been shown." (code 1) on its failed-to-show event, and CanShowAd reads
// false from the first Show on. Destroying the ad, or deleting the object, silences it. An
// app-open ad expires four hours after it loaded: CanShowAd reads false and Show fails.
// A load before MobileAds::Initialize has completed fails with kInternalError.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/sdk/admob/AdTypes.h"
#include "platform/sdk/sim/AdEvent.h"

namespace engine::sdk::admob {

class FullScreenAd {
public:
    virtual ~FullScreenAd();
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    bool CanShowAd() const;
    void Destroy();
    const std::string& adUnitId() const;

    struct State;

protected:
    enum class Format { Interstitial, Rewarded, AppOpen };
    FullScreenAd(const std::string& adUnitId, Format format);
    void ShowAd(std::function<void(const Reward&)> onReward);
    // Loads an ad of `format` and hands it to `done` as made by `make`.
    static void LoadAd(const std::string& adUnitId, Format format,
                       std::function<void(std::optional<LoadAdError>)> done);

    std::shared_ptr<State> state_;

public:
    AdEvent<>& OnAdFullScreenContentOpened;
    AdEvent<>& OnAdFullScreenContentClosed;
    AdEvent<>& OnAdImpressionRecorded;
    AdEvent<>& OnAdClicked;
    AdEvent<const AdError&>& OnAdFullScreenContentFailed;
    AdEvent<const AdValue&>& OnAdPaid;
};

class InterstitialAd : public FullScreenAd {
public:
    using LoadDone =
        std::function<void(std::unique_ptr<InterstitialAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadDone done);
    void Show();

private:
    explicit InterstitialAd(const std::string& adUnitId)
        : FullScreenAd(adUnitId, Format::Interstitial) {}
};

class RewardedAd : public FullScreenAd {
public:
    using LoadDone =
        std::function<void(std::unique_ptr<RewardedAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadDone done);
    // `onReward` is called when the player has watched to the end.
    void Show(std::function<void(const Reward&)> onReward);
    Reward GetRewardItem() const;

private:
    explicit RewardedAd(const std::string& adUnitId) : FullScreenAd(adUnitId, Format::Rewarded) {}
};

class AppOpenAd : public FullScreenAd {
public:
    using LoadDone =
        std::function<void(std::unique_ptr<AppOpenAd> ad, std::optional<LoadAdError> error)>;
    static void Load(const std::string& adUnitId, const AdRequest& request, LoadDone done);
    void Show();

private:
    explicit AppOpenAd(const std::string& adUnitId) : FullScreenAd(adUnitId, Format::AppOpen) {}
};

}  // namespace engine::sdk::admob
