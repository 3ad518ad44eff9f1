/*
 * Simulates the AppLovin MAX SDK: the static MaxSdk calls forward to one MaxService, which answers
 * from the host's simulation settings instead of a network. The key has to be set before
 * InitializeSdk, and loads succeed only once the start has finished. A load settles its outcome at
 * once but reports it from a posted call, which marks the unit ready on a fill. Show uses up that
 * ready ad and hands the overlay callbacks that turn its opening, click, reward and closing into
 * events. Interstitial and rewarded ads share this code, told apart by a bool that is true for
 * rewarded.
 */
#include "platform/sdk/max/MaxSdk.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"

namespace engine::sdk::max {

namespace {
MaxService& Service() {
    return SdkHost::Get().max();
}
}  // namespace

std::string ErrorInfo::ToString() const {
    return "(MaxError) code: " + std::to_string(code) + ", message: " + message;
}

std::string AdInfo::ToString() const {
    // The stream writes revenue with up to six significant digits, so 0.0123456789 reads
    // 0.0123457.
    std::ostringstream out;
    out << "[AdInfo adUnitIdentifier: " << adUnitIdentifier << ", adFormat: " << adFormat
        << ", networkName: " << networkName << ", networkPlacement: " << networkPlacement
        << ", creativeIdentifier: " << creativeIdentifier << ", placement: " << placement
        << ", revenue: " << revenue << ", revenuePrecision: " << revenuePrecision << "]";
    return out.str();
}

std::string Reward::ToString() const {
    return "Reward: " + std::to_string(amount) + " " + label;
}

bool ValidSdkKey(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               // The cast matters: passing a negative char to isalnum is undefined behaviour.
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

bool ValidMaxAdUnitId(const std::string& adUnitId) {
    return adUnitId.size() == 16 && std::all_of(adUnitId.begin(), adUnitId.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0;
           });
}

// Returned by reference so that handlers are added to the service's own event; one added to a copy
// would not be raised.
AdEvent<const SdkConfiguration&>& MaxSdkCallbacks::OnSdkInitializedEvent() {
    return Service().sdkInitialized;
}
FullScreenCallbacks& MaxSdkCallbacks::Interstitial() {
    return Service().interstitial;
}
FullScreenCallbacks& MaxSdkCallbacks::Rewarded() {
    return Service().rewarded;
}

void MaxSdk::SetSdkKey(const std::string& sdkKey) {
    Service().SetSdkKey(sdkKey);
}
void MaxSdk::InitializeSdk() {
    Service().InitializeSdk();
}
bool MaxSdk::IsInitialized() {
    return Service().initialized();
}
void MaxSdk::LoadInterstitial(const std::string& adUnitId) {
    Service().Load(false, adUnitId);
}
bool MaxSdk::IsInterstitialReady(const std::string& adUnitId) {
    return Service().IsReady(false, adUnitId);
}
void MaxSdk::ShowInterstitial(const std::string& adUnitId, const std::string& placement,
                              const std::string&) {
    Service().Show(false, adUnitId, placement);
}
void MaxSdk::LoadRewardedAd(const std::string& adUnitId) {
    Service().Load(true, adUnitId);
}
bool MaxSdk::IsRewardedAdReady(const std::string& adUnitId) {
    return Service().IsReady(true, adUnitId);
}
void MaxSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement,
                            const std::string&) {
    Service().Show(true, adUnitId, placement);
}

void MaxService::InitializeSdk() {
    if (initializing_ || initialized_) return;
    // The key is judged here, once; a SetSdkKey call made while the start is pending does not
    // change its result.
    const bool keyOk = ValidSdkKey(sdkKey_);
    if (!keyOk)
        Log::Error("AppLovin MAX: the SDK key is missing or not valid; the SDK does not start");
    initializing_ = keyOk;
    // A bad key still gets its answer after the same delay, with isSuccessfullyInitialized false.
    // Both flags are then false, so InitializeSdk can be called again after a valid key is set.
    host_.Post(host_.sim().max.initLatency, [this, keyOk] {
        initializing_ = false;
        // Set before the event is raised, so a handler can load ads straight away.
        initialized_ = keyOk;
        sdkInitialized.Raise({keyOk, keyOk ? host_.sim().max.countryCode : ""});
    });
}

void MaxService::Load(bool isRewarded, const std::string& adUnitId) {
    Unit& unit = units_[{isRewarded, adUnitId}];
    // An ignored load raises no event of its own; the caller hears only from the load already
    // under way, or can show the ad that is ready.
    if (unit.loading || unit.ready) return;
    unit.loading = true;
    const AdUnitSim& sim = host_.sim().max.Unit(adUnitId);
    const char* format = isRewarded ? "REWARDED" : "INTER";
    // Requests that never reach the network do not use up a scripted outcome.
    ErrorInfo error;
    double latency = 0.0;
    // try_emplace keeps the format of the first valid load, even if that load gets no ad. For
    // example, an id first loaded as an interstitial stays false here, and a later rewarded load
    // of it fails below. The end iterator is never dereferenced, because the first two branches
    // catch exactly the cases that produce it.
    const auto known = initialized_ && ValidMaxAdUnitId(adUnitId)
                           ? unitIsRewarded_.try_emplace(adUnitId, isRewarded).first
                           : unitIsRewarded_.end();
    if (!initialized_) {
        error = {kSdkNotInitialized, "The SDK is not initialized."};
    } else if (!ValidMaxAdUnitId(adUnitId)) {
        error = {kAdLoadFailed, "The ad unit id '" + adUnitId + "' is not valid."};
    } else if (known->second != isRewarded) {
        error = {kAdLoadFailed, "The ad unit '" + adUnitId + "' is a " +
                                    (known->second ? "REWARDED" : "INTER") +
                                    " unit and cannot load a " + format + " ad."};
    } else {
        // The count goes up after it is read, so a unit's first request takes outcome 0 and its
        // second outcome 1.
        const AdOutcome& outcome = sim.OutcomeAt(static_cast<std::size_t>(requests_[adUnitId]++));
        latency = outcome.latency;
        if (outcome.kind == AdOutcome::Kind::NoFill) {
            error = {kNoFill, outcome.message.empty() ? "No Fill" : outcome.message};
        } else if (outcome.kind == AdOutcome::Kind::Error) {
            error = {kNetworkError, outcome.message.empty() ? "Network error" : outcome.message};
        }
    }
    // An empty message means success, so each failing branch must set a text; that is why an empty
    // scripted message is replaced by a default.
    const bool fill = error.message.empty();
    AdInfo info;
    info.adUnitIdentifier = adUnitId;
    info.adFormat = format;
    info.networkName = sim.network;
    info.networkPlacement = "test";
    info.creativeIdentifier = "test-creative";
    info.revenue = sim.revenueUsd;
    host_.Post(latency, [this, isRewarded, adUnitId, fill, error, info] {
        Unit& u = units_[{isRewarded, adUnitId}];
        // Cleared before the events are raised, so that a handler may call Load again at once, for
        // instance to retry after a failure.
        u.loading = false;
        if (!fill) {
            Callbacks(isRewarded).OnAdLoadFailedEvent.Raise(adUnitId, error);
            return;
        }
        u.ready = true;
        u.info = info;
        Callbacks(isRewarded).OnAdLoadedEvent.Raise(adUnitId, info);
    });
}

bool MaxService::IsReady(bool isRewarded, const std::string& adUnitId) const {
    // Uses find rather than the index operator, so asking about an unknown unit adds no entry.
    const auto it = units_.find({isRewarded, adUnitId});
    return it != units_.end() && it->second.ready;
}

void MaxService::Show(bool isRewarded, const std::string& adUnitId, const std::string& placement) {
    Unit& unit = units_[{isRewarded, adUnitId}];
    // A copy, because a Load made while this ad is on screen may replace unit.info; the show's
    // later events keep the details of the ad that was shown.
    AdInfo info = unit.info;
    info.placement = placement;
    // Failures are posted, so the caller's handler does not run inside its own Show call.
    auto displayFailed = [&](ErrorInfo error) {
        host_.Post(0.0, [this, isRewarded, adUnitId, error, info] {
            Callbacks(isRewarded).OnAdDisplayFailedEvent.Raise(adUnitId, error, info);
        });
    };
    // Checked before the overlay, so a unit with no ad reports not ready even while another ad
    // covers the game. A ready ad refused because the overlay is busy stays ready for a later try.
    if (!unit.ready) return displayFailed({kFullscreenAdNotReady, "No ad is ready to show."});
    if (host_.overlay().busy()) {
        return displayFailed({kFullscreenAdAlreadyShowing, "Another full-screen ad is showing."});
    }
    unit.ready = false;  // used up by this show

    const MaxSim& sim = host_.sim().max;
    AdOverlay::Presentation p;
    p.network = "AppLovin MAX";
    p.format = isRewarded ? "Rewarded" : "Interstitial";
    p.rewarded = isRewarded;
    p.closeButtonSeconds = sim.fullScreen.closeButtonSeconds;
    p.autoCloseSeconds = sim.fullScreen.autoCloseSeconds;
    p.onOpened = [this, isRewarded, adUnitId, info] {
        Callbacks(isRewarded).OnAdDisplayedEvent.Raise(adUnitId, info);
        Callbacks(isRewarded).OnAdRevenuePaidEvent.Raise(adUnitId, info);
    };
    p.onClicked = [this, isRewarded, adUnitId, info] {
        Callbacks(isRewarded).OnAdClickedEvent.Raise(adUnitId, info);
    };
    const Reward reward{sim.rewardLabel, sim.rewardAmount};
    // Goes straight to the rewarded callbacks, since the overlay calls onReward only for
    // presentations marked rewarded.
    p.onReward = [this, adUnitId, info, reward] {
        rewarded.OnAdReceivedRewardEvent.Raise(adUnitId, reward, info);
    };
    p.onClosed = [this, isRewarded, adUnitId, info] {
        Callbacks(isRewarded).OnAdHiddenEvent.Raise(adUnitId, info);
    };
    host_.overlay().Present(std::move(p));
}

// Counts only loads that took a scripted outcome: those ignored, made before start-up, or refused
// for a bad id or the wrong format are left out. An unknown unit gives 0.
int MaxService::requests(const std::string& adUnitId) const {
    const auto it = requests_.find(adUnitId);
    return it == requests_.end() ? 0 : it->second;
}

}  // namespace engine::sdk::max
