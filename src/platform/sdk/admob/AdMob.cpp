/*
 * Simulates AdMob's start-up, banners and full-screen ads from the scripted outcomes in the
 * simulation settings. A load takes its outcome from NextAnswer at once, but the result reaches
 * the caller later through the host's queue. Banners are registered with the ad overlay when
 * constructed, while a full-screen ad is handed to it only when shown. Each ad keeps its events
 * and flags in a shared State that queued calls and overlay handlers hold weakly, so a late answer
 * finds either a live ad or nothing to do.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/admob/BannerView.h"
#include "platform/sdk/admob/FullScreenAds.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/sim/AdOverlay.h"

namespace engine::sdk::admob {

namespace {

// The length is tested before any iterator is formed, so a short text gives false. The cast
// matters because isdigit is undefined for negative char values.
bool Digits(const std::string& text, std::size_t from, std::size_t count) {
    if (from + count > text.size()) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(from + count),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

AdValue PaidValue(const AdUnitSim& unit) {
    AdValue value;
    value.value = unit.revenueMicros;
    value.currencyCode = unit.currency;
    value.precision = AdValue::PrecisionType::Estimated;
    return value;
}

AdMobService& Service() {
    return SdkHost::Get().admob();
}

}  // namespace

AdSize AdSize::AnchoredAdaptive(int width) {
    // Keeps the 320 by 50 shape, rounded and then held to 50..90: width 400 gives 62.5 and so 63,
    // width 200 gives 31 and is raised to 50, width 728 gives 114 and is cut to 90.
    const int height = static_cast<int>(std::lround(width * 50.0 / 320.0));
    return {width, std::clamp(height, 50, 90), true};
}

std::string AdError::ToString() const {
    return "Code: " + std::to_string(code) + " Message: " + message + " Domain: " + domain;
}

bool ValidAdUnitId(const std::string& unitId) {
    const std::string prefix = "ca-app-pub-";
    // The prefix has 11 characters, so a valid id has 38: sixteen digits from index 11, the slash
    // at 27 and ten digits from 28. The size test comes first and keeps the index of the slash in
    // range.
    return unitId.size() == prefix.size() + 16 + 1 + 10 && unitId.rfind(prefix, 0) == 0 &&
           Digits(unitId, prefix.size(), 16) && unitId[prefix.size() + 16] == '/' &&
           Digits(unitId, prefix.size() + 17, 10);
}

// The SDK --------------------------------------------------------------------------------

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    AdMobService& service = Service();
    service.host().Post(service.host().sim().admob.initLatency, [&service, done = std::move(done)] {
        // Set before the callback runs, so a load started inside `done` already counts as
        // initialized.
        service.initialized = true;
        InitializationStatus status;
        status.adapters["com.google.android.gms.ads.MobileAds"] = {AdapterStatus::State::Ready,
                                                                   "Test mode", 0};
        if (done) done(status);
    });
}

void MobileAds::SetiOSAppPauseOnBackground(bool pause) {
    Service().iOSAppPauseOnBackground = pause;
}
void MobileAds::RaiseAdEventsOnMainThread(bool onMainThread) {
    Service().adEventsOnMainThread = onMainThread;
}
void MobileAds::SetRequestConfiguration(const RequestConfiguration& configuration) {
    Service().requestConfiguration = configuration;
}

void MobileAds::OpenAdInspector(std::function<void(const std::optional<AdError>&)> done) {
    SdkHost& host = SdkHost::Get();
    host.Post(host.sim().admob.inspectorLatency, [done = std::move(done)] {
        if (done) done(std::nullopt);
    });
}

// Decides how one load ends: nullopt means a fill, and `latency` is set on every path. The caller
// has to deliver the result itself after that delay.
std::optional<LoadAdError> AdMobService::NextAnswer(const std::string& unitId, double& latency) {
    // A request before the start-up has completed never reaches the network.
    if (!initialized) {
        // This early return leaves the request counter alone, so loads made too soon do not use up
        // the unit's scripted outcomes.
        latency = 0.0;
        LoadAdError error;
        error.code = kInternalError;
        error.message = "The Mobile Ads SDK has not finished initializing.";
        return error;
    }
    const AdUnitSim& unit = host_.sim().admob.Unit(unitId);
    // The counter starts at 0 for a new unit, so the first load asks for outcome 0 and the second
    // for outcome 1. A malformed id is counted too, and is refused after that outcome's latency.
    const AdOutcome& outcome = unit.OutcomeAt(static_cast<std::size_t>(requests_[unitId]++));
    latency = outcome.latency;
    LoadAdError error;
    if (!ValidAdUnitId(unitId)) {
        error.code = kInvalidRequest;
        error.message = "Invalid ad unit ID: '" + unitId + "'.";
        return error;
    }
    switch (outcome.kind) {
        case AdOutcome::Kind::Fill:
            return std::nullopt;
        case AdOutcome::Kind::NoFill:
            error.code = kNoFill;
            error.message = outcome.message.empty() ? "No fill." : outcome.message;
            return error;
        case AdOutcome::Kind::Error:
            error.code = kNetworkError;
            error.message = outcome.message.empty() ? "Network error." : outcome.message;
            return error;
    }
    return error;
}

// Uses find rather than the index operator, so asking about an unknown unit does not add an entry.
int AdMobService::requests(const std::string& unitId) const {
    const auto it = requests_.find(unitId);
    return it == requests_.end() ? 0 : it->second;
}

// Banner views ---------------------------------------------------------------------------

struct BannerView::State {
    std::string unitId;
    AdSize size;
    AdPosition position;
    int overlayId = 0;
    bool visible = true;
    bool loaded = false;
    bool impressionRecorded = false;
    bool destroyed = false;
    int loadSerial = 0;  // a newer load replaces the answer of an older one

    AdEvent<> loadedEvent;
    AdEvent<const LoadAdError&> loadFailedEvent;
    AdEvent<> impressionEvent;
    AdEvent<> clickedEvent;
    AdEvent<> openedEvent;
    AdEvent<> closedEvent;
    AdEvent<const AdValue&> paidEvent;

    // A loaded banner on screen counts one impression and pays for it.
    void RecordImpressionIfSeen() {
        // Reached both from a finished load and from Show, since either can be the last condition
        // to come true. A banner loaded while hidden is therefore counted when it is shown, and
        // hiding and showing it again adds nothing until another load succeeds.
        if (destroyed || !loaded || !visible || impressionRecorded) return;
        impressionRecorded = true;
        impressionEvent.Raise();
        paidEvent.Raise(PaidValue(SdkHost::Get().sim().admob.Unit(unitId)));
    }
};

// The public events are initialised from those inside the State, so `state_` has to be constructed
// before them.
BannerView::BannerView(const std::string& adUnitId, AdSize size, AdPosition position)
    : state_(std::make_shared<State>()),
      OnBannerAdLoaded(state_->loadedEvent),
      OnBannerAdLoadFailed(state_->loadFailedEvent),
      OnAdImpressionRecorded(state_->impressionEvent),
      OnAdClicked(state_->clickedEvent),
      OnAdFullScreenContentOpened(state_->openedEvent),
      OnAdFullScreenContentClosed(state_->closedEvent),
      OnAdPaid(state_->paidEvent) {
    state_->unitId = adUnitId;
    state_->size = size;
    state_->position = position;
    std::weak_ptr<State> weak = state_;
    // Turns a pointer to one of the State's events into an overlay handler. The locked pointer
    // keeps the State alive while the event is raised, even if a subscriber deletes the view.
    auto raise = [weak](AdEvent<> State::*event) {
        return [weak, event] {
            if (auto s = weak.lock(); s && !s->destroyed) (s.get()->*event).Raise();
        };
    };
    BannerOnScreen banner;
    banner.network = "AdMob";
    banner.unitId = adUnitId;
    banner.size = size;
    banner.position = position;
    state_->overlayId = SdkHost::Get().overlay().AddBanner(
        banner,
        {raise(&State::clickedEvent), raise(&State::openedEvent), raise(&State::closedEvent)});
}

BannerView::~BannerView() {
    Destroy();
}

void BannerView::LoadAd(const AdRequest&) {
    if (state_->destroyed) return;
    double latency = 0.0;
    std::optional<LoadAdError> error = Service().NextAnswer(state_->unitId, latency);
    // With two loads in flight the serials are 1 and 2. The answer to the first then finds 2 and
    // is dropped, whichever arrives earlier, although both requests were counted.
    const int serial = ++state_->loadSerial;
    std::weak_ptr<State> weak = state_;
    SdkHost::Get().Post(latency, [weak, serial, error] {
        auto s = weak.lock();
        if (!s || s->destroyed || s->loadSerial != serial) return;
        if (error) {
            // A failed reload leaves `loaded` as it was, so a banner that was filled before stays
            // on screen.
            s->loadFailedEvent.Raise(*error);
            return;
        }
        s->loaded = true;
        // A new fill is a new ad, so it may record its own impression.
        s->impressionRecorded = false;
        SdkHost::Get().overlay().UpdateBanner(s->overlayId,
                                              [](BannerOnScreen& b) { b.loaded = true; });
        s->loadedEvent.Raise();
        // Comes after the loaded event, so a subscriber that hides or destroys the banner there
        // prevents the impression.
        s->RecordImpressionIfSeen();
    });
}

void BannerView::Show() {
    if (state_->destroyed || state_->visible) return;
    state_->visible = true;
    SdkHost::Get().overlay().UpdateBanner(state_->overlayId,
                                          [](BannerOnScreen& b) { b.visible = true; });
    std::weak_ptr<State> weak = state_;
    // Posted so that the events are raised from the queue and not inside the caller's Show. The
    // conditions are tested again on delivery: a Hide before then means no impression.
    SdkHost::Get().Post(0.0, [weak] {
        if (auto s = weak.lock()) s->RecordImpressionIfSeen();
    });
}

void BannerView::Hide() {
    if (state_->destroyed || !state_->visible) return;
    // Only visibility changes. A load under way still completes and marks the hidden banner as
    // loaded.
    state_->visible = false;
    SdkHost::Get().overlay().UpdateBanner(state_->overlayId,
                                          [](BannerOnScreen& b) { b.visible = false; });
}

void BannerView::Destroy() {
    if (state_->destroyed) return;
    state_->destroyed = true;
    // Find is used instead of Get because a view may be destroyed when no engine is current any
    // more. The flag above makes a second call harmless, which the destructor relies on after an
    // explicit Destroy.
    if (SdkHost* host = SdkHost::Find()) host->overlay().RemoveBanner(state_->overlayId);
}

const std::string& BannerView::adUnitId() const {
    return state_->unitId;
}
AdSize BannerView::size() const {
    return state_->size;
}
AdPosition BannerView::position() const {
    return state_->position;
}
bool BannerView::visible() const {
    return state_->visible && !state_->destroyed;
}
bool BannerView::loaded() const {
    return state_->loaded;
}
int BannerView::overlayId() const {
    return state_->overlayId;
}

// Full-screen ads ------------------------------------------------------------------------

// An app-open ad is valid for four hours after it has loaded.
constexpr double kAppOpenLifetimeSeconds = 4.0 * 3600.0;

struct FullScreenAd::State {
    std::string unitId;
    Format format = Format::Interstitial;
    bool shown = false;
    bool destroyed = false;
    double loadedAt = 0.0;  // SdkHost::Now() when the ad loaded

    bool Expired() const {
        // Other formats do not expire. An app-open ad loaded at 100 s is refused from 14,500 s on,
        // the limit itself included.
        return format == Format::AppOpen &&
               SdkHost::Get().Now() - loadedAt >= kAppOpenLifetimeSeconds;
    }

    AdEvent<> openedEvent;
    AdEvent<> closedEvent;
    AdEvent<> impressionEvent;
    AdEvent<> clickedEvent;
    AdEvent<const AdError&> failedEvent;
    AdEvent<const AdValue&> paidEvent;
};

FullScreenAd::FullScreenAd(const std::string& adUnitId, Format format)
    : state_(std::make_shared<State>()),
      OnAdFullScreenContentOpened(state_->openedEvent),
      OnAdFullScreenContentClosed(state_->closedEvent),
      OnAdImpressionRecorded(state_->impressionEvent),
      OnAdClicked(state_->clickedEvent),
      OnAdFullScreenContentFailed(state_->failedEvent),
      OnAdPaid(state_->paidEvent) {
    state_->unitId = adUnitId;
    state_->format = format;
    // The Load functions construct the ad when the answer is delivered, so its age counts from
    // then and not from the request.
    state_->loadedAt = SdkHost::Get().Now();
}

FullScreenAd::~FullScreenAd() {
    Destroy();
}

bool FullScreenAd::CanShowAd() const {
    return !state_->shown && !state_->destroyed && !state_->Expired();
}
void FullScreenAd::Destroy() {
    // Nothing is taken off the overlay here. The flag silences the ad: the queued failure and the
    // overlay handlers test it before they raise an event or grant a reward.
    state_->destroyed = true;
}
const std::string& FullScreenAd::adUnitId() const {
    return state_->unitId;
}

// Either hands the ad to the overlay or reports one failure through the queue, after this call has
// returned. A destroyed ad does neither. The first check that fails decides the error, so an ad
// both shown and expired reports reuse.
void FullScreenAd::ShowAd(std::function<void(const Reward&)> onReward) {
    if (state_->destroyed) return;
    SdkHost& host = SdkHost::Get();
    std::weak_ptr<State> weak = state_;
    auto fail = [&host, weak](int code, std::string message) {
        host.Post(0.0, [weak, code, message] {
            auto s = weak.lock();
            if (!s || s->destroyed) return;
            AdError error;
            error.code = code;
            error.message = message;
            s->failedEvent.Raise(error);
        });
    };
    if (state_->shown) return fail(kAdReused, "The ad has already been shown.");
    if (state_->Expired()) return fail(kShowInternalError, "The app open ad has expired.");
    if (host.engine().applicationPaused()) {
        return fail(kAppNotForeground, "The app must be in the foreground to show an ad.");
    }
    if (host.overlay().busy())
        return fail(kShowInternalError, "Another full-screen ad is showing.");
    // Set only once every check has passed, so an ad refused because the app was paused or another
    // ad was showing can be tried again. From here on a second call fails as reused.
    state_->shown = true;

    static const char* kFormats[] = {"Interstitial", "Rewarded", "App open"};
    const AdMobSim& sim = host.sim().admob;
    AdOverlay::Presentation p;
    p.network = "AdMob";
    // The names are picked by the enum's value, so the array must stay in the order of Format.
    p.format = kFormats[static_cast<int>(state_->format)];
    p.rewarded = state_->format == Format::Rewarded;
    p.closeButtonSeconds = sim.fullScreen.closeButtonSeconds;
    p.autoCloseSeconds = sim.fullScreen.autoCloseSeconds;
    const std::string unitId = state_->unitId;
    p.onOpened = [weak, unitId] {
        auto s = weak.lock();
        if (!s || s->destroyed) return;
        s->openedEvent.Raise();
        // A subscriber may destroy the ad during any of these events, hence the test before each
        // following one. The local `s` keeps the State valid meanwhile.
        if (s->destroyed) return;
        s->impressionEvent.Raise();
        if (s->destroyed) return;
        s->paidEvent.Raise(PaidValue(SdkHost::Get().sim().admob.Unit(unitId)));
    };
    p.onClicked = [weak] {
        if (auto s = weak.lock(); s && !s->destroyed) s->clickedEvent.Raise();
    };
    // Copied when the ad is shown, so a later change of the settings does not alter this reward.
    const Reward reward{sim.rewardType, sim.rewardAmount};
    p.onReward = [weak, onReward = std::move(onReward), reward] {
        // Only the ad object owns the State, so the caller must keep that object until the reward
        // arrives. Letting it go earlier means `onReward` is not called.
        if (auto s = weak.lock(); s && !s->destroyed && onReward) onReward(reward);
    };
    p.onClosed = [weak] {
        if (auto s = weak.lock(); s && !s->destroyed) s->closedEvent.Raise();
    };
    host.overlay().Present(std::move(p));
}

void FullScreenAd::LoadAd(const std::string& adUnitId, Format,
                          std::function<void(std::optional<LoadAdError>)> done) {
    double latency = 0.0;
    std::optional<LoadAdError> error = Service().NextAnswer(adUnitId, latency);
    // `done` is called without a test for empty. The three Load functions meet this by passing a
    // lambda that checks the user's callback itself.
    SdkHost::Get().Post(latency, [done = std::move(done), error] { done(error); });
}

void InterstitialAd::Load(const std::string& adUnitId, const AdRequest&, LoadDone done) {
    // The callback receives either a null ad with an error or an owned ad with none. Without a
    // callback no ad is made, yet the request has been counted.
    LoadAd(adUnitId, Format::Interstitial, [adUnitId, done = std::move(done)](auto error) {
        if (!done) return;
        if (error) return done(nullptr, error);
        done(std::unique_ptr<InterstitialAd>(new InterstitialAd(adUnitId)), std::nullopt);
    });
}

void InterstitialAd::Show() {
    // No reward callback is needed, as the reward handler tests it before calling.
    ShowAd(nullptr);
}

void RewardedAd::Load(const std::string& adUnitId, const AdRequest&, LoadDone done) {
    LoadAd(adUnitId, Format::Rewarded, [adUnitId, done = std::move(done)](auto error) {
        if (!done) return;
        if (error) return done(nullptr, error);
        done(std::unique_ptr<RewardedAd>(new RewardedAd(adUnitId)), std::nullopt);
    });
}

void RewardedAd::Show(std::function<void(const Reward&)> onReward) {
    ShowAd(std::move(onReward));
}

Reward RewardedAd::GetRewardItem() const {
    // Reads the settings at the time of the call, whereas a shown ad pays what they held when it
    // was shown.
    const AdMobSim& sim = SdkHost::Get().sim().admob;
    return {sim.rewardType, sim.rewardAmount};
}

void AppOpenAd::Load(const std::string& adUnitId, const AdRequest&, LoadDone done) {
    LoadAd(adUnitId, Format::AppOpen, [adUnitId, done = std::move(done)](auto error) {
        if (!done) return;
        if (error) return done(nullptr, error);
        done(std::unique_ptr<AppOpenAd>(new AppOpenAd(adUnitId)), std::nullopt);
    });
}

void AppOpenAd::Show() {
    ShowAd(nullptr);
}

}  // namespace engine::sdk::admob
