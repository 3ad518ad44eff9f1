#pragma once
// Firebase Remote Config. The server is the template given at start-up, evaluated for the
// device's platform; how it answers a fetch is a simulation setting.
//
// Fetch rules (as the service documents them):
// - a fetch whose cache expiration has not run out since the last successful fetch is
//   answered from the cache: success, nothing goes to the server;
// - the server takes a limited number of fetches per window (fetchQuota per
//   fetchQuotaWindowSeconds); beyond that, and after a throttled answer, fetches fail as
//   throttled until the throttle end time;
// - fetched values take effect only once activated.
// Reading a key: the activated remote value, else the in-app default, else the static value
// (empty text, false, 0).

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/firebase/Firebase.h"

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::firebase {

enum class ValueSource { StaticValue = 0, RemoteValue = 1, DefaultValue = 2 };

class ConfigValue {
public:
    ConfigValue() = default;
    ConfigValue(std::string text, ValueSource source, std::optional<std::string> defaultText = {})
        : text_(std::move(text)), source_(source), defaultText_(std::move(defaultText)) {}

    const std::string& StringValue() const { return text_; }
    // "1", "true", "t", "yes", "y", "on" (any case) read true; "0", "false", "f", "no", "n",
    // "off" and the empty text read false. A remote text that is neither falls back to the
    // in-app default read the same way, then to the static false.
    bool BooleanValue() const;
    // The text as a number. A remote text that is no number falls back to the in-app
    // default read the same way, then to the static 0.
    double DoubleValue() const;
    // A whole-number text as is, a decimal text truncated toward zero; otherwise the same
    // fall-back as DoubleValue.
    std::int64_t LongValue() const;
    ValueSource Source() const { return source_; }

private:
    std::string text_;
    ValueSource source_ = ValueSource::StaticValue;
    std::optional<std::string> defaultText_;  // the in-app default behind a remote value
};

enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2, NoFetchYet = 3 };
enum class FetchFailureReason { Invalid = 0, Throttled = 1, Error = 2 };

struct ConfigInfo {
    std::int64_t fetchTimeMillis = 0;  // when the last successful fetch completed; 0 = never
    LastFetchStatus lastFetchStatus = LastFetchStatus::NoFetchYet;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Invalid;
    std::int64_t throttledEndTimeMillis = 0;  // fetches fail as throttled until then
};

// "2026-12-23 01:30:00 UTC" for a wall-clock time in milliseconds since 1970.
std::string FormatUtc(std::int64_t millis);

class RemoteConfig {
public:
    explicit RemoteConfig(SdkHost& host);

    static RemoteConfig& DefaultInstance();

    void SetDefaultsAsync(std::map<std::string, std::string> defaults,
                          std::function<void(TaskState)> done);
    // Fetches unless the cached values are younger than `cacheExpirationSeconds`.
    void FetchAsync(double cacheExpirationSeconds, std::function<void(TaskState)> done);
    // Fetches with the minimum fetch interval as the cache expiration.
    void FetchAsync(std::function<void(TaskState)> done);
    // `activated` is true when fetched values newer than the active ones took effect.
    void ActivateAsync(std::function<void(TaskState, bool activated)> done);
    void FetchAndActivateAsync(std::function<void(TaskState, bool activated)> done);

    ConfigValue GetValue(const std::string& key) const;
    // Every key with a remote value or an in-app default, sorted.
    std::vector<std::string> Keys() const;
    const ConfigInfo& Info() const { return info_; }
    // Default: 12 hours.
    void SetMinimumFetchInterval(double seconds) { minimumFetchIntervalSeconds_ = seconds; }

private:
    void ServerFetch(std::function<void(TaskState)> done);
    void Answer(double delay, std::function<void(TaskState)> done, TaskState state,
                LastFetchStatus status, FetchFailureReason reason);

    SdkHost& host_;
    std::map<std::string, std::string> defaults_;
    std::map<std::string, std::string> fetched_;
    std::map<std::string, std::string> active_;
    bool haveFetched_ = false;
    std::int64_t fetchSerial_ = 0;  // counts successful fetches: activation takes newer ones
    std::int64_t fetchedAt_ = -1;
    std::int64_t activeFrom_ = -1;
    ConfigInfo info_;
    double minimumFetchIntervalSeconds_ = 12 * 3600.0;
    std::size_t serverFetches_ = 0;
    std::deque<std::int64_t> recentFetches_;  // wall millis of server fetches in the window
};

}  // namespace engine::sdk::firebase
