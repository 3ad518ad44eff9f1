#pragma once
// The value types of the mobile ads SDK: sizes, positions, requests, errors, paid values.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::sdk::admob {

// Screen positions of a banner view.
enum class AdPosition {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

// A banner size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    static AdSize Banner() { return {320, 50, false}; }
    static AdSize MediumRectangle() { return {300, 250, false}; }
    static AdSize IABBanner() { return {468, 60, false}; }
    static AdSize Leaderboard() { return {728, 90, false}; }
    // An anchored adaptive banner for the given width: the standard banner's proportions,
    // never lower than 50 nor higher than 90.
    static AdSize AnchoredAdaptive(int width);
    bool operator==(const AdSize&) const = default;
};

struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct RequestConfiguration {
    std::vector<std::string> testDeviceIds;
};

// Codes of a failed load.
enum LoadErrorCode { kInternalError = 0, kInvalidRequest = 1, kNetworkError = 2, kNoFill = 3 };
// Codes of a failed show.
enum ShowErrorCode { kShowInternalError = 0, kAdReused = 1, kNotReady = 2, kAppNotForeground = 3 };

struct AdError {
    int code = 0;
    std::string domain = "com.google.android.gms.ads";
    std::string message;

    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    const std::string& GetDomain() const { return domain; }
    std::string ToString() const;
};

struct LoadAdError : AdError {};

struct AdValue {
    enum class PrecisionType { Unknown = 0, Estimated = 1, PublisherProvided = 2, Precise = 3 };
    PrecisionType precision = PrecisionType::Estimated;
    std::int64_t value = 0;  // in micros of the currency
    std::string currencyCode = "USD";
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

struct AdapterStatus {
    enum class State { NotReady = 0, Ready = 1 };
    State initializationState = State::Ready;
    std::string description;
    int latencyMillis = 0;
};

struct InitializationStatus {
    std::map<std::string, AdapterStatus> adapters;  // by adapter class name
};

// "ca-app-pub-" with a 16-digit publisher number, "/" and a 10-digit unit number.
bool ValidAdUnitId(const std::string& unitId);

}  // namespace engine::sdk::admob
