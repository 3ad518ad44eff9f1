#pragma once
// The AdMob service: one ad of each kind (standard, top and medium-rectangle banners, an
// interstitial, a rewarded ad and an app-open ad), reached only through the ad facade, which
// copies the remote unit identifiers in and starts it.
//
// Price floors: each format has a unit per floor (High, Medium, Simple). With UseAdBidding on,
// a failed load walks down one floor and tries again; the request after the Simple floor has
// failed ends the walk and puts the counter back to High. With it off, every request uses the
// Simple unit.
//
// All SDK answers arrive on the main thread in the input phase of a later frame. Retries that
// wait do so in real seconds (tween delayed calls, time scale ignored); they end quietly when
// the service is destroyed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/sdk/admob/AdTypes.h"
#include "platform/sdk/sim/AdEvent.h"

namespace engine::sdk::admob {
class BannerView;
class InterstitialAd;
class RewardedAd;
class AppOpenAd;
}  // namespace engine::sdk::admob

enum class BannerPosition : std::int32_t {
    Bottom = 0,
    Top = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

class AdMobAds : public engine::Behaviour {
public:
    enum class RequestFloorType : std::int32_t { High = 0, Medium = 1, Simple = 2, Failed = 3 };
    using Notification = engine::sdk::AdEvent<>;

    AdMobAds();
    ~AdMobAds() override;

    std::string LowBannerID, bannerIDMed, bannerIDHigh;  // also LowBannerID: the rectangle
    std::string interstitialID, InterMediumFloorID, InterHighFloorID;
    std::string rewardedIDHigh, rewardedIDMed, rewardedIDLow;
    std::string appOpenIDHigh, appOpenIDMed, appOpenIDLow;
    // Set when a full-screen ad is about to cover the game; the next return to the foreground
    // clears it instead of showing an app-open ad.
    static inline bool isInterstitialAdPresent = false;
    static constexpr std::int64_t kAppOpenTimeoutMillis = 4LL * 60 * 60 * 1000;  // 4 hours

    Notification OnAdLoadedEvent, OnAdFailedToLoadEvent, OnAdOpeningEvent, OnAdClosedEvent;
    BannerPosition bannerPosition = BannerPosition::Bottom;  // of the standard banner
    // The floor of each format's next request; any value outside 0 to 3 reads as High.
    RequestFloorType appOpenAdRequestFloorType = RequestFloorType::High;
    RequestFloorType bannerAdRequestFloorType = RequestFloorType::High;
    RequestFloorType topBannerAdRequestFloorType = RequestFloorType::High;
    RequestFloorType interAdRequestFloorType = RequestFloorType::High;
    RequestFloorType rewardedFlooringType = RequestFloorType::High;

    // Start-up ----------------------------------------------------------------------------
    void Initialize();  // keeps the object across scene loads, then PostInit
    void PostInit();
    void HandleInitCompleteAction(const engine::sdk::admob::InitializationStatus& initStatus);
    void BannerSpecs();
    static engine::sdk::admob::AdRequest CreateAdRequest() { return {}; }

    // Banners -----------------------------------------------------------------------------
    void RequestBannerAd();
    void ShowBanner();
    void HideBanner();
    void TopRequestBannerAd();
    void TopShowBanner();
    void TopHideBanner();
    void RequestRectBannerAd();
    void ShowRectBanner();
    void HideRectBanner();
    void OpenAdInspector();
    static void PrintStatus(const std::string& message);

    // Full-screen ads ---------------------------------------------------------------------
    void RequestAndLoadInterstitialAd();
    void ShowInterstitial();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAdmob(std::function<void()> ac);
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    bool IsAppOpenAdAvailable() const;
    void DestroyAppOpenAd();

    // The return to the foreground (window focus, and the end of a full-screen ad).
    void OnApplicationPause(bool paused) override;

    // Read access for the debug view and tests.
    engine::sdk::admob::AdPosition adPosition() const { return adPosition_; }
    const engine::sdk::admob::BannerView* bannerView() const { return bannerView_.get(); }
    const engine::sdk::admob::BannerView* topBannerView() const { return topBannerView_.get(); }
    const engine::sdk::admob::BannerView* rectBannerView() const { return rectBannerView_.get(); }
    const engine::sdk::admob::InterstitialAd* interstitialAd() const {
        return interstitialAd_.get();
    }
    const engine::sdk::admob::AppOpenAd* appOpenAd() const { return appOpenAd_.get(); }
    std::int64_t appOpenExpireTime() const { return appOpenExpireTime_; }

private:
    enum class BannerKind { Standard, Top, Rect };
    struct BannerTraits;
    static const BannerTraits& TraitsOf(BannerKind kind);
    std::unique_ptr<engine::sdk::admob::BannerView>& ViewOf(BannerKind kind);
    void RequestBannerOf(BannerKind kind);
    void ShowBannerOf(BannerKind kind);
    void HideBannerOf(BannerKind kind);
    void RetryBannerLater(BannerKind kind, float seconds);

    // The floor walk: the unit for `counter`, or nothing when the walk has ended (the counter
    // is then back at High).
    static std::optional<std::string> ChooseUnit(RequestFloorType& counter, const std::string& high,
                                                 const std::string& med, const std::string& simple);
    static void NextFloor(RequestFloorType& counter);

    engine::sdk::admob::AdPosition adPosition_ = engine::sdk::admob::AdPosition::Top;
    std::int64_t appOpenExpireTime_ = 0;  // wall-clock milliseconds
    // A load of that format is on its way; the next waits for its answer.
    bool interstitialLoading_ = false;
    bool rewardedLoading_ = false;
    bool appOpenLoading_ = false;
    std::unique_ptr<engine::sdk::admob::AppOpenAd> appOpenAd_;
    std::unique_ptr<engine::sdk::admob::BannerView> bannerView_;
    std::unique_ptr<engine::sdk::admob::BannerView> topBannerView_;
    std::unique_ptr<engine::sdk::admob::BannerView> rectBannerView_;
    std::unique_ptr<engine::sdk::admob::InterstitialAd> interstitialAd_;
    std::unique_ptr<engine::sdk::admob::RewardedAd> rewardedAd_;
};
