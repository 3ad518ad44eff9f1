/*
 * Loads, shows and reloads banner, interstitial, rewarded and app-open ads through AdMob, and
 * passes paid events to the analytics router. Start-up ends in an SDK callback that requests the
 * first ad of these formats; after that, load failures, closed ads and show calls that find
 * nothing ready cause the further requests. With UseAdBidding on, each floored format keeps a
 * counter that ChooseUnit turns into a unit id and NextFloor moves down after a failed load, until
 * a full round of failures ends the walk. The three banner kinds share one request path and differ
 * by a row of traits. Full-screen shows set isInterstitialAdPresent, which OnApplicationPause uses
 * to tell a return from an ad from a return from another application.
 */
#include "ads/AdMobAds.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "ads/AdsManager.h"
#include "ads/AppLovinMax.h"
#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/admob/BannerView.h"
#include "platform/sdk/admob/FullScreenAds.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/tween/Tween.h"

namespace admob = engine::sdk::admob;
using Floor = AdMobAds::RequestFloorType;

namespace {

void Info(const std::string& text) {
    engine::Log::Info(text);
}

// Null while no router is in the slot, so callers test it and drop the report in that case.
const AnalyticsRouter* Router() {
    return AnalyticsRouter::instance.get();
}

void ReportRevenue(const admob::AdValue& value, const char* adType) {
    if (const AnalyticsRouter* router = Router()) router->ReportAdMobRevenue(value, adType);
}

// The same text goes to both Firebase and GameAnalytics, so the two event streams stay comparable.
void SendOther(const char* text) {
    if (const AnalyticsRouter* router = Router()) {
        router->FirebaseCustomOtherEvent(text);
        router->GameAnalyticsCustomOtherEvent(text);
    }
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

}  // namespace

// How the three banner kinds differ; everything else they share.
struct AdMobAds::BannerTraits {
    Floor AdMobAds::*counter;    // null: no floors, always the Simple unit
    bool bottomAlways;           // placed at the bottom whatever bannerPosition says
    bool rectangle;              // medium-rectangle size at the top left, shown once loaded
    bool retryWhileBiddingOnly;  // after a failed load: retry only while UseAdBidding is on
    float failRetrySeconds;      // real seconds from a failed load to the next request
    bool closeResetsCounter;     // the closed full-screen content puts the counter back to High
    float closeRetrySeconds;     // real seconds from the closed content to the next request
};

AdMobAds::AdMobAds() = default;
AdMobAds::~AdMobAds() = default;

// The rows are filled by position, so a field added to or moved in BannerTraits must be changed in
// all three. They are static, which lets callers hold the returned reference and lets late
// callbacks look the row up again by kind.
const AdMobAds::BannerTraits& AdMobAds::TraitsOf(BannerKind kind) {
    // Standard is the one kind that stops retrying when bidding is off and goes back to High after
    // a close.
    static const BannerTraits standard{
        &AdMobAds::bannerAdRequestFloorType, false, false, true, 1.0f, true, 1.0f};
    static const BannerTraits top{
        &AdMobAds::topBannerAdRequestFloorType, true, false, false, 1.0f, false, 1.0f};
    // A rectangle that fails waits a second too, so that a unit with no fill is not asked
    // again on every frame for the rest of the run.
    static const BannerTraits rect{nullptr, false, true, false, 1.0f, false, 0.1f};
    switch (kind) {
        case BannerKind::Standard:
            return standard;
        case BannerKind::Top:
            return top;
        case BannerKind::Rect:
            break;
    }
    return rect;
}

// Returns the owning pointer itself by reference, so that RequestBannerOf can put a new view in
// the slot and the show and hide calls can test it for null.
std::unique_ptr<admob::BannerView>& AdMobAds::ViewOf(BannerKind kind) {
    switch (kind) {
        case BannerKind::Standard:
            return bannerView_;
        case BannerKind::Top:
            return topBannerView_;
        case BannerKind::Rect:
            break;
    }
    return rectBannerView_;
}

// Start-up --------------------------------------------------------------------------------

void AdMobAds::Initialize() {
    // The object has to outlive scene changes, because it holds the loaded ads and the pending
    // callbacks refer to it.
    engine::DontDestroyOnLoad(sceneObject());
    PostInit();
}

void AdMobAds::PostInit() {
    admob::MobileAds::SetiOSAppPauseOnBackground(true);
    // Must run before Initialize: the completion callback requests a banner, which reads
    // adPosition_. A later change of bannerPosition has no effect until this runs again.
    BannerSpecs();
    admob::MobileAds::SetRequestConfiguration(admob::RequestConfiguration{});
    // Callbacks capture a Ref and test it, here and in the load handlers below, because an answer
    // can arrive after this component is gone.
    engine::Ref<AdMobAds> self(this);
    admob::MobileAds::Initialize([self](const admob::InitializationStatus& status) {
        if (self) self->HandleInitCompleteAction(status);
    });
}

void AdMobAds::HandleInitCompleteAction(const admob::InitializationStatus&) {
    // RequestBannerOf does not look at adsOn itself, so this test is what keeps the first banner
    // from being requested with ads off. It also skips the frame rate change below.
    if (!GlobalConstant::adsOn) return;
    Info("Initialization complete.");
    RequestAndLoadAppOpenAd();
    RequestAndLoadInterstitialAd();
    RequestBannerAd();
    RequestAndLoadRewardedAd();
    // Linked to this component, since the call is only meant to run while the component exists;
    // the lambda itself uses none of its state.
    engine::Tweens::DelayedCall(2.0f, [] {
        engine::Application::SetTargetFrameRate(-1);
    }).SetLink(*this);
}

void AdMobAds::BannerSpecs() {
    switch (bannerPosition) {
        case BannerPosition::Bottom:
            adPosition_ = admob::AdPosition::Bottom;
            break;
        case BannerPosition::Top:
            adPosition_ = admob::AdPosition::Top;
            break;
        case BannerPosition::TopLeft:
            adPosition_ = admob::AdPosition::TopLeft;
            break;
        case BannerPosition::TopRight:
            adPosition_ = admob::AdPosition::TopRight;
            break;
        case BannerPosition::BottomLeft:
            adPosition_ = admob::AdPosition::BottomLeft;
            break;
        case BannerPosition::BottomRight:
            adPosition_ = admob::AdPosition::BottomRight;
            break;
        case BannerPosition::Center:
            adPosition_ = admob::AdPosition::Center;
            break;
    }
}

// The floor walk ------------------------------------------------------------------------

std::optional<std::string> AdMobAds::ChooseUnit(Floor& counter, const std::string& high,
                                                const std::string& med, const std::string& simple) {
    // With bidding off the counter is neither read nor changed, and every request uses the simple
    // unit.
    if (!GlobalConstant::UseAdBidding) return simple;
    switch (counter) {
        case Floor::Medium:
            return med;
        case Floor::Simple:
            return simple;
        case Floor::Failed:
            // The end of a walk. Starting at High, three failed loads use High, Medium and Simple
            // and leave the counter at Failed; the fourth request lands here, loads nothing and
            // resets the counter, so the request after it asks for High again. Without this empty
            // answer, the formats that retry at once on failure would loop without end when there
            // is no fill.
            counter = Floor::High;
            return std::nullopt;
        case Floor::High:
            break;
    }
    return high;
}

// Relies on the enumerators being numbered in walk order with Failed as the highest. The clamp
// keeps a counter already at Failed where it is instead of moving it to a value that names no
// floor.
void AdMobAds::NextFloor(Floor& counter) {
    const std::int64_t next = static_cast<std::int64_t>(counter) + 1;
    counter =
        static_cast<Floor>(std::min<std::int64_t>(next, static_cast<std::int64_t>(Floor::Failed)));
}

// Banners ------------------------------------------------------------------------------

void AdMobAds::RetryBannerLater(BannerKind kind, float seconds) {
    // Banner handlers come through here rather than calling RequestBannerOf directly. Besides
    // spacing out the requests, the delay means that the view, which the request replaces, is not
    // destroyed while its own event is still running.
    engine::Ref<AdMobAds> self(this);
    engine::Tweens::DelayedCall(seconds, [self, kind] {
        if (self) self->RequestBannerOf(kind);
    }).SetLink(*this);
}

void AdMobAds::RequestBannerOf(BannerKind kind) {
    const BannerTraits& traits = TraitsOf(kind);
    Info("Requesting Banner ad.");
    // The default for a kind without a counter, and also the unit that the Simple floor gives.
    std::string unit = LowBannerID;
    if (traits.counter != nullptr) {
        std::optional<std::string> chosen =
            ChooseUnit(this->*traits.counter, bannerIDHigh, bannerIDMed, LowBannerID);
        // Leaves before the old view is touched, so a finished walk keeps the existing view and
        // schedules no retry.
        if (!chosen) {
            Info("All banner ad floors failed. Restarting from High.");
            return;
        }
        unit = std::move(*chosen);
    }

    std::unique_ptr<admob::BannerView>& view = ViewOf(kind);
    // The old view is taken down before its replacement is built, so two views of one kind are not
    // up together.
    if (view) view->Destroy();
    const admob::AdPosition position = traits.rectangle      ? admob::AdPosition::TopLeft
                                       : traits.bottomAlways ? admob::AdPosition::Bottom
                                                             : adPosition_;
    view = std::make_unique<admob::BannerView>(
        unit, traits.rectangle ? admob::AdSize::MediumRectangle() : admob::AdSize::Banner(),
        position);

    engine::Ref<AdMobAds> self(this);
    view->OnBannerAdLoaded += [self] {
        if (!self) return;
        Info("Banner ad loaded.");
        self->OnAdLoadedEvent.Raise();
    };
    view->OnBannerAdLoadFailed += [self, kind](const admob::LoadAdError& error) {
        if (!self) return;
        const BannerTraits& t = TraitsOf(kind);
        Info("Banner ad failed to load with error: " + error.GetMessage());
        self->OnAdFailedToLoadEvent.Raise();
        // Only the standard banner stops here with bidding off; top and rectangle go on to the
        // delayed retry whatever the setting.
        if (t.retryWhileBiddingOnly && !GlobalConstant::UseAdBidding) return;
        // The counter moves before the retry is scheduled, so a banner that failed at High asks
        // for Medium one second later. The rectangle has no counter and asks for the same unit
        // again. The top banner's counter moves even with bidding off, when ChooseUnit does not
        // read it.
        if (t.counter != nullptr) NextFloor(self.get()->*t.counter);
        self->RetryBannerLater(kind, t.failRetrySeconds);
    };
    view->OnAdImpressionRecorded += [] { Info("Banner ad recorded an impression."); };
    view->OnAdClicked += [] { Info("Banner ad recorded a click."); };
    view->OnAdFullScreenContentOpened += [self] {
        if (!self) return;
        Info("Banner ad opening.");
        self->OnAdOpeningEvent.Raise();
    };
    view->OnAdFullScreenContentClosed += [self, kind] {
        if (!self) return;
        const BannerTraits& t = TraitsOf(kind);
        Info("Banner ad closed.");
        self->OnAdClosedEvent.Raise();
        // The counter pointer is used without a null test, so closeResetsCounter must stay false
        // for a kind that has no counter.
        if (t.closeResetsCounter && GlobalConstant::UseAdBidding) {
            self.get()->*t.counter = Floor::High;
        }
        self->RetryBannerLater(kind, t.closeRetrySeconds);
    };
    view->OnAdPaid += [](const admob::AdValue& value) {
        Info("Banner view paid " + std::to_string(value.value) + " " + value.currencyCode + ".");
        ReportRevenue(value, "Banner");
    };
    // Comes after the handlers are attached, so that no answer to the load is missed.
    view->LoadAd(CreateAdRequest());
    // Standard and top banners start hidden and show on the game's request.
    if (!traits.rectangle) view->Hide();
}

// With a view in place this only makes it visible. Without one it starts a request: the rectangle
// then appears once loaded, while a standard or top banner is created hidden and needs another
// show call.
void AdMobAds::ShowBannerOf(BannerKind kind) {
    if (!GlobalConstant::adsOn) return;
    if (std::unique_ptr<admob::BannerView>& view = ViewOf(kind)) {
        view->Show();
    } else {
        RequestBannerOf(kind);
    }
}

// There is no adsOn test, so a banner that is already up can still be hidden after ads are
// switched off. The view is kept for the next show.
void AdMobAds::HideBannerOf(BannerKind kind) {
    if (std::unique_ptr<admob::BannerView>& view = ViewOf(kind)) view->Hide();
}

void AdMobAds::RequestBannerAd() {
    RequestBannerOf(BannerKind::Standard);
}
void AdMobAds::ShowBanner() {
    ShowBannerOf(BannerKind::Standard);
}
void AdMobAds::HideBanner() {
    HideBannerOf(BannerKind::Standard);
}
void AdMobAds::TopRequestBannerAd() {
    RequestBannerOf(BannerKind::Top);
}
void AdMobAds::TopShowBanner() {
    ShowBannerOf(BannerKind::Top);
}
void AdMobAds::TopHideBanner() {
    HideBannerOf(BannerKind::Top);
}
void AdMobAds::RequestRectBannerAd() {
    RequestBannerOf(BannerKind::Rect);
}
void AdMobAds::ShowRectBanner() {
    ShowBannerOf(BannerKind::Rect);
}
void AdMobAds::HideRectBanner() {
    HideBannerOf(BannerKind::Rect);
}

void AdMobAds::OpenAdInspector() {
    Info("Opening Ad inspector.");
    admob::MobileAds::OpenAdInspector([](const std::optional<admob::AdError>& error) {
        if (error) {
            Info("Ad inspector failed to open with error: " + error->ToString());
        } else {
            Info("Ad inspector opened successfully.");
        }
    });
}

void AdMobAds::PrintStatus(const std::string& message) {
    Info(message);
}

// Interstitial --------------------------------------------------------------------------

void AdMobAds::RequestAndLoadInterstitialAd() {
    if (!GlobalConstant::adsOn) return;
    Info("Requesting Interstitial ad.");
    // One load in flight per format, as the SDK expects: the answer to it starts the next.
    if (interstitialLoading_) return;
    // Chosen only after the in-flight test, because ChooseUnit can reset the counter; a request
    // that is turned away must leave the walk where it stands.
    std::optional<std::string> unit =
        ChooseUnit(interAdRequestFloorType, InterHighFloorID, InterMediumFloorID, interstitialID);
    if (!unit) return;
    // The destroyed ad stays in the field until a new one loads.
    if (interstitialAd_) interstitialAd_->Destroy();

    engine::Ref<AdMobAds> self(this);
    // Set before the call to Load. Were it set afterwards, an answer delivered during the call
    // would be overwritten and the flag would block all later requests.
    interstitialLoading_ = true;
    admob::InterstitialAd::Load(
        *unit, CreateAdRequest(),
        [self](std::unique_ptr<admob::InterstitialAd> ad, std::optional<admob::LoadAdError> error) {
            if (!self) return;
            // Cleared first, since the retry below goes through RequestAndLoadInterstitialAd,
            // which returns early while the flag is set.
            self->interstitialLoading_ = false;
            if (error || !ad) {
                Info(error ? "Interstitial ad failed to load with error: " + error->GetMessage()
                           : std::string("Interstitial ad failed to load."));
                // The next floor is tried at once, without a delay; the walk ends when ChooseUnit
                // returns nothing. With bidding off a failure is final until something else
                // requests an ad.
                if (GlobalConstant::UseAdBidding) {
                    NextFloor(self->interAdRequestFloorType);
                    self->RequestAndLoadInterstitialAd();
                }
                return;
            }
            Info("Interstitial ad loaded.");
            self->interstitialAd_ = std::move(ad);
            self->interstitialAd_->OnAdFullScreenContentClosed += [self] {
                if (!self) return;
                Info("Interstitial ad closed.");
                // A successful load does not move the counter, so it still names the floor that
                // filled. Putting it back before the request makes the next ad start from High
                // even if this one came from Medium.
                if (GlobalConstant::UseAdBidding) self->interAdRequestFloorType = Floor::High;
                self->RequestAndLoadInterstitialAd();
                self->OnAdClosedEvent.Raise();
            };
            self->interstitialAd_->OnAdPaid +=
                [](const admob::AdValue& value) { ReportRevenue(value, "Interstitial"); };
        });
}

// Shows the AdMob ad if one is ready. Otherwise it starts a load that serves a later call and lets
// MAX fill in for this one; the failed event is sent whether or not MAX shows anything.
void AdMobAds::ShowInterstitial() {
    if (!GlobalConstant::adsOn) return;
    try {
        if (interstitialAd_ && interstitialAd_->CanShowAd()) {
            // Set before Show, so that the resume caused by closing the ad is recognised in
            // OnApplicationPause and does not bring up an app-open ad.
            isInterstitialAdPresent = true;
            interstitialAd_->Show();
            SendOther("Admob_Inter_Shown");
        } else {
            RequestAndLoadInterstitialAd();
            if (GlobalConstant::isMaxOn) {
                if (AppLovinMax* max = AppLovinMax::Instance.get()) max->ShowInterstitial();
            }
            SendOther("Admob_Inter_Failed");
        }
    } catch (const std::exception&) {
        // A failing show costs the player nothing; the request simply ends here.
    }
}

void AdMobAds::DestroyInterstitialAd() {
    // The pointer stays set after this, so readiness has to be asked of CanShowAd and not read
    // from the field being non-null.
    if (interstitialAd_) interstitialAd_->Destroy();
}

// Rewarded -------------------------------------------------------------------------------

void AdMobAds::RequestAndLoadRewardedAd() {
    if (!GlobalConstant::adsOn) return;
    Info("Requesting Rewarded ad.");
    if (rewardedLoading_) return;
    std::optional<std::string> unit =
        ChooseUnit(rewardedFlooringType, rewardedIDHigh, rewardedIDMed, rewardedIDLow);
    if (!unit) return;

    engine::Ref<AdMobAds> self(this);
    rewardedLoading_ = true;
    admob::RewardedAd::Load(
        *unit, CreateAdRequest(),
        [self](std::unique_ptr<admob::RewardedAd> ad, std::optional<admob::LoadAdError> error) {
            if (!self) return;
            self->rewardedLoading_ = false;
            if (error || !ad) {
                Info(error ? "Rewarded ad failed to load with error: " + error->GetMessage()
                           : std::string("Rewarded ad failed to load."));
                // The same walk as for interstitials, with its own counter: the loading flag is
                // already cleared, so the next floor is requested straight from this callback.
                if (GlobalConstant::UseAdBidding) {
                    NextFloor(self->rewardedFlooringType);
                    self->RequestAndLoadRewardedAd();
                }
                return;
            }
            Info("Rewarded ad loaded.");
            // The previous ad is released only here. Unlike the interstitial request, this one
            // does not destroy it up front, so a failed load leaves it in the field.
            self->rewardedAd_ = std::move(ad);
            self->rewardedAd_->OnAdFullScreenContentOpened += [self] {
                if (!self) return;
                Info("Rewarded ad opening.");
                self->OnAdOpeningEvent.Raise();
            };
            self->rewardedAd_->OnAdFullScreenContentClosed += [self] {
                if (!self) return;
                // The reward goes out on close, earned or not.
                if (AdsManager* facade = AdsManager::instance.get()) {
                    // What runs is the action held by the facade at the time of closing, not the
                    // one given to ShowRewardedAdmob. The test matters because calling an empty
                    // std::function throws.
                    if (facade->action) facade->action();
                }
                // Tested a second time because the action is game code and may have destroyed this
                // component.
                if (!self) return;
                if (GlobalConstant::UseAdBidding) self->rewardedFlooringType = Floor::High;
                self->RequestAndLoadRewardedAd();
                Info("Rewarded ad closed.");
                self->OnAdClosedEvent.Raise();
            };
            self->rewardedAd_->OnAdPaid +=
                [](const admob::AdValue& value) { ReportRevenue(value, "Rewarded"); };
        });
}

// The callback ac is used only when MAX stands in; for an AdMob ad the facade's action is run on
// close instead. With ads off the method returns without running either.
void AdMobAds::ShowRewardedAdmob(std::function<void()> ac) {
    if (!GlobalConstant::adsOn) return;
    if (rewardedAd_ && rewardedAd_->CanShowAd()) {
        isInterstitialAdPresent = true;
        // The earned reward is only logged here; the payout is made in the close handler.
        rewardedAd_->Show([](const admob::Reward& reward) {
            Info("Rewarded ad granted a reward: " + std::to_string(reward.amount));
        });
        return;
    }
    // None ready (not loaded yet, or the last one already shown): MAX stands in, as it does
    // for interstitials, while a fresh one loads.
    Info(GlobalConstant::isMaxOn ? "Rewarded ad is not ready; trying AppLovin MAX."
                                 : "Rewarded ad is not ready; nothing is shown.");
    if (GlobalConstant::isMaxOn) {
        if (AppLovinMax* max = AppLovinMax::Instance.get()) max->ShowRewardedAd(std::move(ac));
    }
    RequestAndLoadRewardedAd();
}

// App open -------------------------------------------------------------------------------

void AdMobAds::RequestAndLoadAppOpenAd() {
    if (GlobalConstant::isLogger) {
        Info(std::string(TrueFalse(GlobalConstant::adsOn)) + "GlobalConstant.IsAppOpens");
    }
    if (!GlobalConstant::adsOn) return;
    // This test and the choice of unit come before DestroyAppOpenAd, so a request that leads to no
    // load leaves the current ad usable.
    if (appOpenLoading_) return;
    std::string unit = appOpenIDLow;
    if (GlobalConstant::UseAdBidding) {
        Info("Requesting App Open ad.");
        std::optional<std::string> chosen =
            ChooseUnit(appOpenAdRequestFloorType, appOpenIDHigh, appOpenIDMed, appOpenIDLow);
        if (!chosen) return;
        unit = std::move(*chosen);
    }
    // From here until a load succeeds there is no app-open ad to show, so asking for a new one
    // gives up the one already held.
    DestroyAppOpenAd();

    engine::Ref<AdMobAds> self(this);
    appOpenLoading_ = true;
    admob::AppOpenAd::Load(
        unit, CreateAdRequest(),
        [self](std::unique_ptr<admob::AppOpenAd> ad, std::optional<admob::LoadAdError> error) {
            if (!self) return;
            self->appOpenLoading_ = false;
            // Only a reported error moves the floor and retries. An answer with neither error nor
            // ad, handled below, ends the request with the counter unchanged, whereas the
            // interstitial and rewarded loads treat both cases alike.
            if (error) {
                Info("App open ad failed to load with error: " + error->GetMessage());
                if (GlobalConstant::UseAdBidding) {
                    NextFloor(self->appOpenAdRequestFloorType);
                    self->RequestAndLoadAppOpenAd();
                }
                return;
            }
            if (!ad) {
                Info("App open ad failed to load.");
                return;
            }
            Info("App Open ad loaded. Please background the app and return.");
            self->appOpenAd_ = std::move(ad);
            // Validity is counted from the moment of loading, on the SDK host's wall clock.
            // ShowAppOpenAd compares with >=, so an ad loaded at time W is already refused at
            // exactly W + kAppOpenTimeoutMillis.
            self->appOpenExpireTime_ =
                engine::sdk::SdkHost::Get().WallMillis() + kAppOpenTimeoutMillis;
            admob::AppOpenAd& loaded = *self->appOpenAd_;
            loaded.OnAdFullScreenContentOpened += [self] {
                if (!self) return;
                Info("App open ad opened.");
                self->OnAdOpeningEvent.Raise();
            };
            // No new ad is requested on close, unlike the other full-screen formats; the next
            // ShowAppOpenAd that finds none ready does that.
            loaded.OnAdFullScreenContentClosed += [self] {
                if (!self) return;
                Info("App open ad closed.");
                AdsManager* facade = AdsManager::instance.get();
                if (facade != nullptr && facade->_isBannerShowing)
                    facade->ShowBanner("appOpenedClosed");
                // Tested again because the facade call above runs code outside this class.
                if (self) self->OnAdClosedEvent.Raise();
            };
            loaded.OnAdImpressionRecorded += [] { Info("App open ad recorded an impression."); };
            loaded.OnAdClicked += [] { Info("App open ad recorded a click."); };
            loaded.OnAdFullScreenContentFailed += [](const admob::AdError& showError) {
                Info("App open ad failed to show with error: " + showError.GetMessage());
            };
            loaded.OnAdPaid += [](const admob::AdValue& value) {
                const std::string line =
                    "App open ad received a paid event. (currency: " + value.currencyCode +
                    ", value: " + std::to_string(value.value) + ")";
                ReportRevenue(value, "AppOpen");
                Info(line);
            };
        });
}

// Says nothing about age: an expired ad can still count as available, which is why ShowAppOpenAd
// checks the expiry time separately.
bool AdMobAds::IsAppOpenAdAvailable() const {
    return appOpenAd_ != nullptr && appOpenAd_->CanShowAd();
}

void AdMobAds::DestroyAppOpenAd() {
    if (appOpenAd_) {
        appOpenAd_->Destroy();
        // The field is cleared as well, so both the availability and the expiry tests see that
        // there is no ad.
        appOpenAd_.reset();
    }
}

void AdMobAds::ShowAppOpenAd() {
    if (!GlobalConstant::adsOn) return;
    if (GlobalConstant::isLogger) {
        Info(TrueFalse(GlobalConstant::adsOn));
        Info(TrueFalse(IsAppOpenAdAvailable()));
    }
    // An ad past its validity is not shown: a fresh one is asked for instead.
    const bool expired =
        appOpenAd_ != nullptr && engine::sdk::SdkHost::Get().WallMillis() >= appOpenExpireTime_;
    if (IsAppOpenAdAvailable() && !expired) {
        if (AdsManager* facade = AdsManager::instance.get()) {
            HideRectBanner();
            facade->HideBanner();
        }
        // Runs with or without a facade, so this service's own standard banner is hidden even when
        // the slot is empty.
        HideBanner();
        // The game's return from this ad is no return from another application: without the
        // flag it would ask for the next app-open ad and so discard this one before its close
        // (which restores the banner) is reported.
        isInterstitialAdPresent = true;
        appOpenAd_->Show();
        return;
    }
    // Reached when there is no ad, when it cannot be shown and when it has expired. Loading does
    // not show the ad, so this return to the game passes without one and a later return can use
    // it.
    RequestAndLoadAppOpenAd();
}

void AdMobAds::OnApplicationPause(bool paused) {
    // Only the return to the game matters; going into the background changes nothing here.
    if (paused) return;
    // The flag is shared: only the service of the facade in the slot answers the return (a
    // second boot scene would otherwise bring a second answer).
    const AdsManager* facade = AdsManager::instance.get();
    // With no facade in the slot the test is skipped and the service answers for itself.
    if (facade != nullptr && facade->admobInstance.get() != this) return;
    // The flag is good for one return. After an interstitial, the first resume clears it and stops
    // here; the next resume, with no ad shown in between, goes on to the app-open ad.
    if (isInterstitialAdPresent) {
        isInterstitialAdPresent = false;
        return;
    }
    if (GlobalConstant::isLogger) Info("InsideAppopen");
    ShowAppOpenAd();
}
