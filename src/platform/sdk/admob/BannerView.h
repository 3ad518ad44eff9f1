#pragma once
// A banner view: created for an ad unit, a size and a position, then loaded with a request.
// It is visible from creation (an empty view shows nothing) until hidden. Destroying it, or
// deleting the object, removes it from the screen and silences its events.

#include <memory>
#include <string>

#include "platform/sdk/admob/AdTypes.h"
#include "platform/sdk/sim/AdEvent.h"

namespace engine::sdk::admob {

class BannerView {
public:
    BannerView(const std::string& adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    void Destroy();

    const std::string& adUnitId() const;
    AdSize size() const;
    AdPosition position() const;
    bool visible() const;
    bool loaded() const;
    // The id of this view in AdOverlay::banners().
    int overlayId() const;

    struct State;

private:
    std::shared_ptr<State> state_;

public:
    AdEvent<>& OnBannerAdLoaded;
    AdEvent<const LoadAdError&>& OnBannerAdLoadFailed;
    AdEvent<>& OnAdImpressionRecorded;
    AdEvent<>& OnAdClicked;
    AdEvent<>& OnAdFullScreenContentOpened;
    AdEvent<>& OnAdFullScreenContentClosed;
    AdEvent<const AdValue&>& OnAdPaid;
};

}  // namespace engine::sdk::admob
