/*
 * Joins a prefix to the caller's text and passes the name to one of two file-local senders, one
 * for each analytics service. Progression and revenue events call the SDKs directly instead,
 * because they carry a status or parameters, or use a different log text. The event methods change
 * no member, so they can be called in any order. A change to a prefix or a progression name
 * changes what the services record.
 */
#include "analytics/AnalyticsRouter.h"

#include <charconv>
#include <string>
#include <system_error>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Slots.h"
#include "platform/sdk/admob/AdTypes.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/max/MaxSdk.h"

namespace {

namespace fb = engine::sdk::firebase;
namespace ga = engine::sdk::gameanalytics;

// The Firebase half of an event: sends `name` without parameters, then logs "FB_" + name.
void SendToFirebase(const std::string& name) {
    fb::Analytics::LogEvent(name);
    engine::Log::Info("FB_" + name);
}

// The GameAnalytics half: a design event of the same identifier, then "GA_" + name.
void SendToGameAnalytics(const std::string& name) {
    ga::GameAnalytics::NewDesignEvent(name);
    engine::Log::Info("GA_" + name);
}

// The shortest text that reads back as the same double ("0.001500000013038516").
std::string NumberText(double value) {
    // The shortest form of a double takes at most 24 characters, so 64 leaves ample room.
    // std::to_chars also ignores the locale, so the decimal separator stays a point.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (ec != std::errc()) return "0";
    // std::to_chars writes no terminating zero, so the text is built from the range up to end.
    return std::string(buffer, end);
}

// The prefix counts towards Firebase's limit of 40 characters for an event name: after the 10 of
// "ADS_INTER_" a placement has 30 left, after the 13 of "ADS_REWARDED_" it has 27.
const char* const kInterstitial = "ADS_INTER_";
const char* const kVideo = "ADS_REWARDED_";
const char* const kScreen = "GD_SCREEN_";
const char* const kButton = "GD_BTN_";
const char* const kOther = "GD_Other_";
const char* const kIap = "IAP_";

}  // namespace

void AnalyticsRouter::Awake() {
    engine::ReplaceDestroyingOlder(instance, *this);
}

// InterstitialEvent("Win") sends "ADS_INTER_Win" to both services. The pairs below follow the same
// pattern and differ only in their prefix.
void AnalyticsRouter::InterstitialEvent(const std::string& placement) const {
    FirebaseInterstitialEvent(placement);
    GameAnalyticsInterstitialEvent(placement);
}
void AnalyticsRouter::FirebaseInterstitialEvent(const std::string& placement) const {
    SendToFirebase(kInterstitial + placement);
}
void AnalyticsRouter::GameAnalyticsInterstitialEvent(const std::string& placement) const {
    SendToGameAnalytics(kInterstitial + placement);
}

void AnalyticsRouter::VideoEvent(const std::string& placement) const {
    FirebaseVideoEvent(placement);
    GameAnalyticsVideoEvent(placement);
}
void AnalyticsRouter::FirebaseVideoEvent(const std::string& placement) const {
    SendToFirebase(kVideo + placement);
}
void AnalyticsRouter::GameAnalyticsVideoEvent(const std::string& placement) const {
    SendToGameAnalytics(kVideo + placement);
}

void AnalyticsRouter::CustomScreenEvent(const std::string& placement) const {
    FirebaseCustomScreenEvent(placement);
    GameAnalyticsCustomScreenEvent(placement);
}
void AnalyticsRouter::FirebaseCustomScreenEvent(const std::string& placement) const {
    SendToFirebase(kScreen + placement);
}
void AnalyticsRouter::GameAnalyticsCustomScreenEvent(const std::string& placement) const {
    SendToGameAnalytics(kScreen + placement);
}

void AnalyticsRouter::CustomBtnEvent(const std::string& placement) const {
    FirebaseCustomBtnEvent(placement);
    GameAnalyticsCustomBtnEvent(placement);
}
void AnalyticsRouter::FirebaseCustomBtnEvent(const std::string& placement) const {
    SendToFirebase(kButton + placement);
}
void AnalyticsRouter::GameAnalyticsCustomBtnEvent(const std::string& placement) const {
    SendToGameAnalytics(kButton + placement);
}

void AnalyticsRouter::CustomOtherEvent(const std::string& placement) const {
    FirebaseCustomOtherEvent(placement);
    GameAnalyticsCustomOtherEvent(placement);
}
void AnalyticsRouter::FirebaseCustomOtherEvent(const std::string& placement) const {
    SendToFirebase(kOther + placement);
}
void AnalyticsRouter::GameAnalyticsCustomOtherEvent(const std::string& placement) const {
    SendToGameAnalytics(kOther + placement);
}

// The product id takes the place of the placement: "coins" becomes "IAP_coins".
void AnalyticsRouter::IAPEvent(const std::string& sku) const {
    FirebaseIAPEvent(sku);
    GameAnalyticsIAPEvent(sku);
}
void AnalyticsRouter::FirebaseIAPEvent(const std::string& sku) const {
    SendToFirebase(kIap + sku);
}
void AnalyticsRouter::GameAnalyticsIAPEvent(const std::string& sku) const {
    SendToGameAnalytics(kIap + sku);
}

// Ids 1 to 3 must keep their meaning, because GameAnalyticsProgressionEvent also casts the same
// number to the SDK's status.
std::string AnalyticsRouter::ProgressionName(std::int32_t Id) {
    switch (Id) {
        case 1:
            return "GD_LVL_Start";
        case 2:
            return "GD_LVL_Complete";
        case 3:
            return "GD_LVL_Fail";
        case 4:
            return "GD_LVL_Tie";
        case 5:
            return "GD_LVL_Retry";
        default:
            return {};
    }
}

// The name is looked up once so that both halves report the same text. GameAnalytics gets the raw
// Id as well, since its progression event needs a status and not a name.
void AnalyticsRouter::ProgressionEvent(std::int32_t Id, std::int32_t LevelNumber) const {
    const std::string msg = ProgressionName(Id);
    FirebaseProgressionEvent(msg, LevelNumber);
    GameAnalyticsProgressionEvent(Id, msg, LevelNumber);
}

void AnalyticsRouter::FirebaseProgressionEvent(const std::string& msg,
                                               std::int32_t LevelNumber) const {
    // No separator is added: Id 2 at level 7 gives "GD_LVL_Complete7".
    const std::string name = msg + std::to_string(LevelNumber);
    fb::Analytics::LogEvent(name);
    engine::Log::Info("FB_ProgressionEvent :" + name);
}

void AnalyticsRouter::GameAnalyticsProgressionEvent(std::int32_t Id, const std::string& msg,
                                                    std::int32_t LevelNumber) const {
    const std::string level = std::to_string(LevelNumber);
    // The values 1, 2 and 3 are the SDK's start, complete and fail, in the same order as the names
    // in ProgressionName.
    ga::GameAnalytics::NewProgressionEvent(static_cast<ga::GAProgressionStatus>(Id), level);
    // Repeats the name sent to Firebase, so the two services can be compared event by event.
    ga::GameAnalytics::NewDesignEvent(msg + level);
    engine::Log::Info("GA_ProgressionEvent :" + msg + level);
}

double AnalyticsRouter::AdmobRevenueValue(std::int64_t valueMicros) {
    // A float holds whole numbers exactly up to 16777216, so above about 16.78 currency units the
    // micros are rounded before the division. Dividing in double would change the reported digits:
    // 1500 micros would give 0.0015 instead of 0.001500000013038516.
    const float value = static_cast<float>(valueMicros) / 1000000.0f;
    return static_cast<double>(value);
}

void AnalyticsRouter::ReportAdMobRevenue(const engine::sdk::admob::AdValue& admobAd,
                                         const std::string& adType) const {
    const double value = AdmobRevenueValue(admobAd.value);
    engine::Log::Info("EnterAdmob" + NumberText(value));
    // The value goes in as a number, not as text, because Firebase needs a numeric value together
    // with a currency to count revenue.
    const std::vector<fb::Parameter> parameters = {
        {"ad_platform", "Admob"},           {"ad_source", "Simple Admob"},
        {"ad_format", "Admob_" + adType},   {"value", value},
        {"currency", admobAd.currencyCode},
    };
    fb::Analytics::LogEvent("ad_impression", parameters);
    // The same impression goes out under two event names, so adding up the revenue of both would
    // count it twice.
    fb::Analytics::LogEvent("paid_ad_impression", parameters);
}

// The unit id is taken from impressionData, which is why the first parameter has no name.
void AnalyticsRouter::ReportMaxRevenue(const std::string& /*adUnitId*/,
                                       const engine::sdk::max::AdInfo& impressionData) const {
    engine::Log::Info("EnterMax" + impressionData.ToString());
    // Unlike AdMob's micros, MAX revenue arrives in whole US dollars, so it is passed on undivided
    // and the currency is fixed.
    const std::vector<fb::Parameter> parameters = {
        {"ad_platform", "AppLovin"},
        {"ad_source", impressionData.networkName},
        {"ad_unit_name", impressionData.adUnitIdentifier},
        {"ad_format", impressionData.adFormat},
        {"value", impressionData.revenue},
        {"currency", "USD"},
    };
    fb::Analytics::LogEvent("ad_impression", parameters);
    fb::Analytics::LogEvent("paid_ad_impression", parameters);
}
