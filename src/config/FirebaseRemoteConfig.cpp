/*
 * Runs the start-up chain as a row of callbacks: GameAnalytics, the Firebase dependency check,
 * data collection, empty defaults, a fetch, activation, and then the copying of the remote keys
 * into GlobalConstant before the ad facade's Init. The public steps hand the current adsManager to
 * static versions, and the callbacks call those static versions directly with the facade they
 * captured. A failed dependency check or an unsuccessful fetch record ends the chain there, so the
 * facade is not started. A table gives each remote setting its two key names and the way it is
 * stored.
 */
#include "config/FirebaseRemoteConfig.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace {

namespace fb = engine::sdk::firebase;
using engine::Log::Info;

// The build's GameAnalytics game key (32 letters and digits, an identifier of the project).
// Its secret key is a setting (gameAnalyticsSecretKey). The service never logs or stores
// either, and neither does the game.
constexpr const char* kGameAnalyticsGameKey = "5c1f0e8a2b7d4c6e9f3a1b0d8e2c7f4a";

// A remote number truncated toward zero to 32 bits. Values past the range saturate and a
// value that is not a number reads 0, so a malformed setting can never be undefined.
std::int32_t TruncateToInt32(double value) {
    // NaN must be caught first: it compares false with both bounds and would reach the cast, which
    // is undefined for it. For example 1.9 gives 1, -0.5 gives 0 and 3000000000 gives 2147483647.
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<std::int32_t>::min();
    constexpr double hi = std::numeric_limits<std::int32_t>::max();
    if (value <= lo) return std::numeric_limits<std::int32_t>::min();
    if (value >= hi) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);  // truncates toward zero
}

// One remote key: its Android and iOS names, how its value is stored, and the marker logged
// after it. Applied in this order on every successful fetch, also when a value is empty.
struct RemoteKey {
    const char* android;
    const char* ios;
    const char* marker;
    // A plain function pointer, so the lambdas in the table can capture nothing and write straight
    // to the static settings.
    void (*apply)(const fb::ConfigValue& value);
};

// ApplyKeys finds the priority entry by comparing this whole text, so no other entry may carry the
// same marker; "19" and "10" do not match it.
constexpr const char* kAdPriorityMarker = "1";

// The markers count down from 19 to 1 in table order, so the last one logged shows how far
// applying got: after "7", six entries were left. Remote Config keys are case-sensitive, so odd
// capitals as in "RewardedMId" must match the remote side exactly.
const RemoteKey kRemoteKeys[] = {
    {"ISMAXON", "ISMAXONIOS", "19",
     [](const fb::ConfigValue& v) { GlobalConstant::isMaxOn = v.BooleanValue(); }},
    {"isAdsOn", "isAdsOnIOS", "18",
     [](const fb::ConfigValue& v) { GlobalConstant::adsOn = v.BooleanValue(); }},
    {"BannerMid", "BannerMidIOS", "17",
     [](const fb::ConfigValue& v) { GlobalConstant::admobBannerMid = v.StringValue(); }},
    {"InterMid", "InterMidIOS", "16",
     [](const fb::ConfigValue& v) { GlobalConstant::admobInterstitialMid = v.StringValue(); }},
    {"RewardedMId", "RewardedMIdIOS", "15",
     [](const fb::ConfigValue& v) { GlobalConstant::admobRewardedMid = v.StringValue(); }},
    {"AppOpenMid", "AppOpenMidIOS", "14",
     [](const fb::ConfigValue& v) { GlobalConstant::admobAppOpenMid = v.StringValue(); }},
    {"BannerHigh", "BannerHighIOS", "13",
     [](const fb::ConfigValue& v) { GlobalConstant::admobBannerHigh = v.StringValue(); }},
    {"InterHigh", "InterHighIOS", "12",
     [](const fb::ConfigValue& v) { GlobalConstant::admobInterstitialHigh = v.StringValue(); }},
    {"RewardedHigh", "RewardedHighIOS", "11",
     [](const fb::ConfigValue& v) { GlobalConstant::admobRewardedHigh = v.StringValue(); }},
    {"AppOpenHigh", "AppOpenHighIOS", "10",
     [](const fb::ConfigValue& v) { GlobalConstant::admobAppOpenHigh = v.StringValue(); }},
    {"BannerSimple", "BannerSimpleIOS", "9",
     [](const fb::ConfigValue& v) { GlobalConstant::admobBannerSimple = v.StringValue(); }},
    {"InterSimple", "InterSimpleIOS", "8",
     [](const fb::ConfigValue& v) { GlobalConstant::admobInterstitialLow = v.StringValue(); }},
    {"RewardedSimple", "RewardedSimpleIOS", "7",
     [](const fb::ConfigValue& v) { GlobalConstant::admobRewardedSimple = v.StringValue(); }},
    {"AppOpenLow", "AppOpenLowIOS", "6",
     [](const fb::ConfigValue& v) { GlobalConstant::admobAppOpenLow = v.StringValue(); }},
    {"InterstitialMax", "InterstitialMaxIOS", "5",
     [](const fb::ConfigValue& v) { GlobalConstant::InterstitialAdUnitId = v.StringValue(); }},
    {"RewardedAdMax", "RewardedAdMaxIOS", "4",
     [](const fb::ConfigValue& v) { GlobalConstant::RewardedAdUnitId = v.StringValue(); }},
    {"RateUsLink", "RateUsLinkIOS", "3",
     [](const fb::ConfigValue& v) { GlobalConstant::RateUsLink(v.StringValue()); }},
    {"PrivacyPoliciesLInk", "PrivacyPoliciesLInkIOS", "2",
     [](const fb::ConfigValue& v) { GlobalConstant::PrivacyPolicyLink(v.StringValue()); }},
    {"adPriority", "adPriorityIOS", kAdPriorityMarker,
     [](const fb::ConfigValue& v) {
         // The enum has a fixed 32-bit base, so the cast is defined even for numbers without a
         // name: 7.8 is stored as 7, which equals neither Admob nor Max.
         GlobalConstant::adPriority =
             static_cast<AdsFacade::AdPriority>(TruncateToInt32(v.DoubleValue()));
     }},
};

// The twelve AdMob units: interstitial High, Medium, Simple; app-open Simple, Medium, High;
// banner Simple, Medium, High; rewarded High, Medium, Simple.
void LogAdMobUnits() {
    // Walks over addresses to avoid copying the strings. Only the bare unit id is logged, so this
    // order is what tells which line belongs to which unit.
    for (const std::string* unit :
         {&GlobalConstant::admobInterstitialHigh, &GlobalConstant::admobInterstitialMid,
          &GlobalConstant::admobInterstitialLow, &GlobalConstant::admobAppOpenLow,
          &GlobalConstant::admobAppOpenMid, &GlobalConstant::admobAppOpenHigh,
          &GlobalConstant::admobBannerSimple, &GlobalConstant::admobBannerMid,
          &GlobalConstant::admobBannerHigh, &GlobalConstant::admobRewardedHigh,
          &GlobalConstant::admobRewardedMid, &GlobalConstant::admobRewardedSimple}) {
        Info(*unit);
    }
}

enum class KeyColumn { Android, IOS };

void ApplyKeys(KeyColumn column) {
    const fb::RemoteConfig& remote = fb::RemoteConfig::DefaultInstance();
    for (const RemoteKey& key : kRemoteKeys) {
        const bool ios = column == KeyColumn::IOS;
        // No check is made that the key was fetched: a key absent from the remote side still
        // overwrites its setting instead of leaving the default from GlobalConstant in place.
        key.apply(remote.GetValue(ios ? key.ios : key.android));
        // iOS writes the priority line whatever isLogger says.
        if (ios && std::string_view(key.marker) == kAdPriorityMarker) {
            // Takes the place of the marker "1", so with logging on the iOS markers end with this
            // text where the Android ones end with 1.
            Info("GlobalConstant.adPriority");
        } else if (GlobalConstant::isLogger) {
            Info(key.marker);
        }
    }
}

// A facade that is unset or gone is skipped: the remote values stay applied, but no ad network is
// started.
void StartFacade(const engine::Ref<AdsFacade>& facade) {
    if (facade) facade->Init();
}

}  // namespace

void FirebaseRemoteConfig::InternetAvailable() {
    const engine::Platform platform = engine::Application::platform();
    if (platform == engine::Platform::Android || platform == engine::Platform::IOS) {
        // Set before OnFireBase so that the limit already applies during the dependency check.
        fb::FirebaseApp::SetLogLevel(fb::LogLevel::Error);
    }
    // Started outside the Firebase callbacks, so a failed dependency check does not keep
    // GameAnalytics from being initialized.
    engine::sdk::gameanalytics::GameAnalytics::Initialize(kGameAnalyticsGameKey,
                                                          gameAnalyticsSecretKey);
    OnFireBase();
}

void FirebaseRemoteConfig::OnFireBase() {
    // The facade is copied into the callback here, so changing adsManager afterwards does not
    // affect a chain under way. `self` is needed only to store the status, and the branch tests
    // the answer itself because this object may be gone by then.
    fb::FirebaseApp::CheckAndFixDependenciesAsync([self = engine::Ref<FirebaseRemoteConfig>(this),
                                                   facade = adsManager](DependencyStatus status) {
        if (self) self->dependencyStatus = status;
        if (status == DependencyStatus::Available) {
            InitializeFirebaseFor(facade);
        } else {
            engine::Log::Error(std::string("Could not resolve all Firebase dependencies: ") +
                               fb::ToString(status));
        }
    });
}

void FirebaseRemoteConfig::InitializeFirebase() {
    InitializeFirebaseFor(adsManager);
}

void FirebaseRemoteConfig::InitializeFirebaseFor(const engine::Ref<AdsFacade>& facade) {
    Info("Enabling data collection.");
    fb::Analytics::SetAnalyticsCollectionEnabled(true);
    Info("Set user properties.");
    fb::Analytics::SetUserProperty("sign_up_method", "Google");
    // Says only that set-up was reached; the remote values are fetched later and may never arrive.
    firebaseInitialized = true;
    [[maybe_unused]] fb::FirebaseApp& app = fb::FirebaseApp::DefaultInstance();
    fb::Analytics::LogEvent("level_start");
    // No in-app defaults: a key the fetched configuration lacks reads the static value.
    fb::RemoteConfig::DefaultInstance().SetDefaultsAsync({}, [facade](FetchTask) {
        // The end state of setting the defaults is ignored, so the fetch starts in either case.
        fb::Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
        FetchDataFor(facade);
    });
    // Does not wait for the fetch, so the event is sent even when no configuration arrives.
    SendInternetEvent();
}

void FirebaseRemoteConfig::FetchDataAsync() {
    FetchDataFor(adsManager);
}

void FirebaseRemoteConfig::FetchDataFor(const engine::Ref<AdsFacade>& facade) {
    Info("Fetching data...");
    // A cache expiration of zero: every fetch goes to the server.
    fb::RemoteConfig::DefaultInstance().FetchAsync(
        0.0, [facade](FetchTask fetchTask) { FetchCompleteFor(fetchTask, facade); });
}

void FirebaseRemoteConfig::FetchComplete(FetchTask fetchTask) {
    FetchCompleteFor(fetchTask, adsManager);
}

void FirebaseRemoteConfig::FetchCompleteFor(FetchTask fetchTask,
                                            const engine::Ref<AdsFacade>& facade) {
    // These branches only write a log line and none returns: a Canceled or Faulted task whose
    // record says Success still goes on to activation below.
    switch (fetchTask) {
        case FetchTask::Canceled:
            Info("Fetch canceled.");
            break;
        case FetchTask::Faulted:
            Info("Fetch encountered an error.");
            break;
        case FetchTask::Completed:
            Info("Fetch completed successfully!");
            break;
    }

    // The record decides, whatever the task's end state.
    fb::RemoteConfig& remote = fb::RemoteConfig::DefaultInstance();
    const fb::ConfigInfo& info = remote.Info();
    switch (info.lastFetchStatus) {
        case fb::LastFetchStatus::Success:
            // The keys must be read inside this callback, because until activation GetValue
            // returns the values that were active before. Both arguments are ignored, so the
            // values are applied whatever activation reports.
            remote.ActivateAsync([facade](FetchTask, bool) {
                const fb::ConfigInfo& now = fb::RemoteConfig::DefaultInstance().Info();
                Info("Remote data loaded and ready (last fetch time " +
                     fb::FormatUtc(now.fetchTimeMillis) + ").");
                ApplyRemoteData(facade);
            });
            break;
        case fb::LastFetchStatus::Failure:
            // A failure only logs, and a reason other than these two passes without a line; either
            // way the facade's Init is not called.
            if (info.lastFetchFailureReason == fb::FetchFailureReason::Throttled) {
                Info("Fetch throttled until " + fb::FormatUtc(info.throttledEndTimeMillis));
            } else if (info.lastFetchFailureReason == fb::FetchFailureReason::Error) {
                Info("Fetch failed for unknown reason");
            }
            break;
        case fb::LastFetchStatus::Pending:
            Info("Latest Fetch call still pending.");
            break;
        default:
            break;
    }
}

void FirebaseRemoteConfig::GetRemoteData() {
    ApplyRemoteData(adsManager);
}

// Init comes after ApplyKeys in both branches, so the facade starts with the remote units and
// priority in place. The Editor shares the Android column.
void FirebaseRemoteConfig::ApplyRemoteData(const engine::Ref<AdsFacade>& facade) {
    switch (engine::Application::platform()) {
        case engine::Platform::Android:
        case engine::Platform::Editor:
            if (GlobalConstant::isLogger) Info("Android platform is supported.");
            ApplyKeys(KeyColumn::Android);
            if (GlobalConstant::isLogger) LogAdMobUnits();
            StartFacade(facade);
            break;
        case engine::Platform::IOS:
            ApplyKeys(KeyColumn::IOS);
            StartFacade(facade);
            if (GlobalConstant::isLogger) LogAdMobUnits();
            break;
        default:
            // Any other desktop: nothing is applied and no ad network is started.
            break;
    }
}

void FirebaseRemoteConfig::CheckInternet() {
    SendInternetEvent();
}

void FirebaseRemoteConfig::SendInternetEvent() {
    const bool reachable =
        engine::Application::internetReachability() != engine::NetworkReachability::NotReachable;
    const std::string text = reachable ? "Internet_Available" : "Internet_NotAvailable";
    // Without a router the event is dropped for both services; with one, both get the same text.
    if (!AnalyticsRouter::instance) return;
    AnalyticsRouter::instance->FirebaseCustomOtherEvent(text);
    AnalyticsRouter::instance->GameAnalyticsCustomOtherEvent(text);
}
