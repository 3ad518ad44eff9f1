#include "config/FirebaseRemoteConfig.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "analytics/KIV_AnalyticalManager.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace {

namespace fb = engine::sdk::firebase;
using engine::Log::Info;

// The build's GameAnalytics project keys (a game key of 32 and a secret key of 40 letters and
// digits). The service never logs or stores them, and neither does the game.
constexpr const char* kGameAnalyticsGameKey = "5c1f0e8a2b7d4c6e9f3a1b0d8e2c7f4a";
constexpr const char* kGameAnalyticsSecretKey = "8d2e6b1c9f0a3e7d5b4c2a1f0e9d8c7b6a5f4e3d";

// A remote number truncated toward zero to 32 bits. Values past the range saturate and a
// value that is not a number reads 0, so a malformed setting can never be undefined.
std::int32_t TruncateToInt32(double value) {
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
    void (*apply)(const fb::ConfigValue& value);
};

constexpr const char* kAdPriorityMarker = "1";

const RemoteKey kRemoteKeys[] = {
    {"ISMAXON", "ISMAXONIOS", "19",
     [](const fb::ConfigValue& v) { GlobalConstant::ISMAXON = v.BooleanValue(); }},
    {"isAdsOn", "isAdsOnIOS", "18",
     [](const fb::ConfigValue& v) { GlobalConstant::AdsON = v.BooleanValue(); }},
    {"BannerMid", "BannerMidIOS", "17",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Banner_MID = v.StringValue(); }},
    {"InterMid", "InterMidIOS", "16",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Inter_IdMid = v.StringValue(); }},
    {"RewardedMId", "RewardedMIdIOS", "15",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Rewarded_Id_Mid = v.StringValue(); }},
    {"AppOpenMid", "AppOpenMidIOS", "14",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_AppOpen_Id_Mid = v.StringValue(); }},
    {"BannerHigh", "BannerHighIOS", "13",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Banner_HIGH = v.StringValue(); }},
    {"InterHigh", "InterHighIOS", "12",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Inter_IdHigh = v.StringValue(); }},
    {"RewardedHigh", "RewardedHighIOS", "11",
     [](const fb::ConfigValue& v) {
         GlobalConstant::KIV_Admob_Rewarded_Id_High = v.StringValue();
     }},
    {"AppOpenHigh", "AppOpenHighIOS", "10",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_AppOpen_IdHigh = v.StringValue(); }},
    {"BannerSimple", "BannerSimpleIOS", "9",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Banner_Simple = v.StringValue(); }},
    {"InterSimple", "InterSimpleIOS", "8",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_Inter_IdLow = v.StringValue(); }},
    {"RewardedSimple", "RewardedSimpleIOS", "7",
     [](const fb::ConfigValue& v) {
         GlobalConstant::KIV_Admob_Rewarded_Id_Simple = v.StringValue();
     }},
    {"AppOpenLow", "AppOpenLowIOS", "6",
     [](const fb::ConfigValue& v) { GlobalConstant::KIV_Admob_AppOpen_Id_Low = v.StringValue(); }},
    {"InterstitialMax", "InterstitialMaxIOS", "5",
     [](const fb::ConfigValue& v) { GlobalConstant::InterstitialAdUnitId = v.StringValue(); }},
    {"RewardedAdMax", "RewardedAdMaxIOS", "4",
     [](const fb::ConfigValue& v) { GlobalConstant::RewardedAdUnitId = v.StringValue(); }},
    {"RateUsLink", "RateUsLinkIOS", "3",
     [](const fb::ConfigValue& v) { GlobalConstant::RateUsLink(v.StringValue()); }},
    {"PrivacyPoliciesLInk", "PrivacyPoliciesLInkIOS", "2",
     [](const fb::ConfigValue& v) { GlobalConstant::PrivacyPoliciesLInk(v.StringValue()); }},
    {"adPriority", "adPriorityIOS", kAdPriorityMarker,
     [](const fb::ConfigValue& v) {
         GlobalConstant::adPriority =
             static_cast<AdsFacade::AdPriority>(TruncateToInt32(v.DoubleValue()));
     }},
};

// The twelve AdMob units: interstitial High, Meduim, Simple; app-open Simple, Meduim, High;
// banner Simple, Meduim, High; rewarded High, Meduim, Simple.
void LogAdMobUnits() {
    for (const std::string* unit :
         {&GlobalConstant::KIV_Admob_Inter_IdHigh, &GlobalConstant::KIV_Admob_Inter_IdMid,
          &GlobalConstant::KIV_Admob_Inter_IdLow, &GlobalConstant::KIV_Admob_AppOpen_Id_Low,
          &GlobalConstant::KIV_Admob_AppOpen_Id_Mid, &GlobalConstant::KIV_Admob_AppOpen_IdHigh,
          &GlobalConstant::KIV_Admob_Banner_Simple, &GlobalConstant::KIV_Admob_Banner_MID,
          &GlobalConstant::KIV_Admob_Banner_HIGH, &GlobalConstant::KIV_Admob_Rewarded_Id_High,
          &GlobalConstant::KIV_Admob_Rewarded_Id_Mid,
          &GlobalConstant::KIV_Admob_Rewarded_Id_Simple}) {
        Info(*unit);
    }
}

enum class KeyColumn { Android, IOS };

void ApplyKeys(KeyColumn column) {
    const fb::RemoteConfig& remote = fb::RemoteConfig::DefaultInstance();
    for (const RemoteKey& key : kRemoteKeys) {
        const bool ios = column == KeyColumn::IOS;
        key.apply(remote.GetValue(ios ? key.ios : key.android));
        // iOS writes the priority line whatever isLogger says.
        if (ios && std::string_view(key.marker) == kAdPriorityMarker) {
            Info("GlobalConstant.adPriority");
        } else if (GlobalConstant::isLogger) {
            Info(key.marker);
        }
    }
}

void StartFacade(const engine::Ref<AdsFacade>& facade) {
    if (facade) facade->Init();
}

}  // namespace

void FirebaseRemoteConfig::InternetAvailable() {
    const engine::Platform platform = engine::Application::platform();
    if (platform == engine::Platform::Android || platform == engine::Platform::IOS) {
        fb::FirebaseApp::SetLogLevel(fb::LogLevel::Error);
    }
    engine::sdk::gameanalytics::GameAnalytics::Initialize(kGameAnalyticsGameKey,
                                                          kGameAnalyticsSecretKey);
    OnFireBase();
}

void FirebaseRemoteConfig::OnFireBase() {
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
    firebaseInitialized = true;
    [[maybe_unused]] fb::FirebaseApp& app = fb::FirebaseApp::DefaultInstance();
    fb::Analytics::LogEvent("level_start");
    // No in-app defaults: a key the fetched configuration lacks reads the static value.
    fb::RemoteConfig::DefaultInstance().SetDefaultsAsync({}, [facade](FetchTask) {
        fb::Crashlytics::SetReportUncaughtExceptionsAsFatal(true);
        FetchDataFor(facade);
    });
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
            remote.ActivateAsync([facade](FetchTask, bool) {
                const fb::ConfigInfo& now = fb::RemoteConfig::DefaultInstance().Info();
                Info("Remote data loaded and ready (last fetch time " +
                     fb::FormatUtc(now.fetchTimeMillis) + ").");
                ApplyRemoteData(facade);
            });
            break;
        case fb::LastFetchStatus::Failure:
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
    if (!KIV_AnalyticalManager::instance) return;
    KIV_AnalyticalManager::instance->FB_CustomOtherEvent(text);
    KIV_AnalyticalManager::instance->GA_CustomOtherEvent(text);
}
