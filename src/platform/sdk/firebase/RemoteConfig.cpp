/*
 * Simulates a remote configuration client: fetched values wait in fetched_ until activation copies
 * them to active_, which lookups consult before the in-app defaults. A fetch passes the cache
 * check, then the quota and throttle check, and only then reaches the simulated server. Its
 * outcome arrives in a callback posted on the host, which updates info_ before calling `done`, so
 * `done` can read its own fetch's status there. The callbacks hold a plain `this`, so the object
 * has to outlive them.
 */
#include "platform/sdk/firebase/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ctime>
#include <set>

#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"

namespace engine::sdk::firebase {

// The division drops the milliseconds: 1500 prints as "1970-01-01 00:00:01 UTC". With a four-digit
// year that is 23 characters, which fits the buffer.
std::string FormatUtc(std::int64_t millis) {
    const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

RemoteConfig::RemoteConfig(SdkHost& host) : host_(host) {}

RemoteConfig& RemoteConfig::DefaultInstance() {
    return SdkHost::Get().remoteConfig();
}

void RemoteConfig::SetDefaultsAsync(std::map<std::string, std::string> defaults,
                                    std::function<void(TaskState)> done) {
    // The whole map is replaced at once, not merged, and only `done` waits: a read right after the
    // call already sees the new defaults.
    defaults_ = std::move(defaults);
    host_.Post(host_.sim().firebase.taskLatency, [done = std::move(done)] {
        if (done) done(TaskState::Completed);
    });
}

void RemoteConfig::FetchAsync(std::function<void(TaskState)> done) {
    FetchAsync(minimumFetchIntervalSeconds_, std::move(done));
}

void RemoteConfig::Answer(double delay, std::function<void(TaskState)> done, TaskState state,
                          LastFetchStatus status, FetchFailureReason reason) {
    host_.Post(delay, [this, done = std::move(done), state, status, reason] {
        info_.lastFetchStatus = status;
        info_.lastFetchFailureReason = reason;
        if (done) done(state);
    });
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, std::function<void(TaskState)> done) {
    const std::int64_t now = host_.WallMillis();
    const FirebaseSim& sim = host_.sim().firebase;

    // Young enough cached values answer without the server (and keep their fetch time).
    const auto maxAge = static_cast<std::int64_t>(std::max(0.0, cacheExpirationSeconds) * 1000.0);
    // 12 hours become 43200000 ms, and an age of exactly that is no longer young. An expiration of
    // zero or less gives maxAge 0, which no elapsed time is under.
    if (haveFetched_ && now - info_.fetchTimeMillis < maxAge) {
        host_.Post(sim.taskLatency, [this, done = std::move(done)] {
            info_.lastFetchStatus = LastFetchStatus::Success;
            info_.lastFetchFailureReason = FetchFailureReason::Invalid;
            if (done) done(TaskState::Completed);
        });
        return;
    }

    // The server's quota: too many fetches in the window hold further ones until the oldest
    // leaves it; a throttled answer holds them until its end time.
    const auto window = static_cast<std::int64_t>(sim.fetchQuotaWindowSeconds * 1000.0);
    while (!recentFetches_.empty() && recentFetches_.front() <= now - window) {
        recentFetches_.pop_front();
    }
    // With a quota of 2 and a window of 1000 ms, fetches sent at 0 and 300 make one at 500 set the
    // end time to 0 + 1000 and fail. At 1000 the first has left the window and a fetch goes
    // through. An end time still ahead is left as it is.
    if (now >= info_.throttledEndTimeMillis &&
        recentFetches_.size() >= static_cast<std::size_t>(sim.fetchQuota)) {
        info_.throttledEndTimeMillis = recentFetches_.front() + window;
    }
    if (now < info_.throttledEndTimeMillis) {
        Answer(sim.taskLatency, std::move(done), TaskState::Faulted, LastFetchStatus::Failure,
               FetchFailureReason::Throttled);
        return;
    }
    // Counted when sent, so a fetch that later fails or is canceled uses up quota too; cached and
    // throttled answers above do not.
    recentFetches_.push_back(now);
    ServerFetch(std::move(done));
}

void RemoteConfig::ServerFetch(std::function<void(TaskState)> done) {
    using R = FirebaseSim::FetchResult;
    const FirebaseSim::Fetch outcome = host_.sim().firebase.FetchAt(serverFetches_++);
    info_.lastFetchStatus = LastFetchStatus::Pending;
    switch (outcome.result) {
        case R::Success:
            if (!host_.config().remoteTemplateError.empty()) {
                // The server has no usable template: the fetch fails and the app keeps its
                // defaults.
                Answer(outcome.latency, std::move(done), TaskState::Faulted,
                       LastFetchStatus::Failure, FetchFailureReason::Error);
                return;
            }
            host_.Post(outcome.latency, [this, done = std::move(done)] {
                fetched_ = EvaluateTemplate(host_.config().remoteTemplate, host_.platform());
                haveFetched_ = true;
                fetchedAt_ = ++fetchSerial_;
                info_.lastFetchStatus = LastFetchStatus::Success;
                info_.lastFetchFailureReason = FetchFailureReason::Invalid;
                info_.fetchTimeMillis = host_.WallMillis();
                if (done) done(TaskState::Completed);
            });
            return;
        case R::Failure:
            // The task completes although the fetch failed, so a caller has to look at
            // lastFetchStatus as well as the state.
            Answer(outcome.latency, std::move(done), TaskState::Completed, LastFetchStatus::Failure,
                   FetchFailureReason::Error);
            return;
        case R::Faulted:
            Answer(outcome.latency, std::move(done), TaskState::Faulted, LastFetchStatus::Failure,
                   FetchFailureReason::Error);
            return;
        case R::Throttled:
            // Answer() would not do here: the end time counts from the moment the answer arrives,
            // not from when the fetch was sent.
            host_.Post(outcome.latency, [this, done = std::move(done)] {
                info_.throttledEndTimeMillis =
                    host_.WallMillis() +
                    static_cast<std::int64_t>(host_.sim().firebase.throttleSeconds * 1000.0);
                info_.lastFetchStatus = LastFetchStatus::Failure;
                info_.lastFetchFailureReason = FetchFailureReason::Throttled;
                if (done) done(TaskState::Faulted);
            });
            return;
        case R::Pending:
            // The call returns while the server is still busy with an earlier request.
            Answer(outcome.latency, std::move(done), TaskState::Completed, LastFetchStatus::Pending,
                   FetchFailureReason::Invalid);
            return;
        case R::Canceled:
            Answer(outcome.latency, std::move(done), TaskState::Canceled, LastFetchStatus::Failure,
                   FetchFailureReason::Invalid);
            return;
    }
}

void RemoteConfig::ActivateAsync(std::function<void(TaskState, bool)> done) {
    host_.Post(host_.sim().firebase.taskLatency, [this, done = std::move(done)] {
        // Checked when the callback runs, so a fetch that lands during the latency is included.
        // The first fetch has serial 1 against activeFrom_ -1 and activates; a second activation
        // compares 1 with 1 and reports false, still as Completed.
        const bool newer = haveFetched_ && fetchedAt_ > activeFrom_;
        if (newer) {
            active_ = fetched_;
            activeFrom_ = fetchedAt_;
        }
        if (done) done(TaskState::Completed, newer);
    });
}

void RemoteConfig::FetchAndActivateAsync(std::function<void(TaskState, bool)> done) {
    FetchAsync([this, done = std::move(done)](TaskState state) mutable {
        // Both checks are needed, as a failed or pending fetch can arrive as Completed. A cached
        // answer passes them and activates values fetched earlier but not yet active.
        if (state != TaskState::Completed || info_.lastFetchStatus != LastFetchStatus::Success) {
            if (done) done(state, false);
            return;
        }
        ActivateAsync(std::move(done));
    });
}

ConfigValue RemoteConfig::GetValue(const std::string& key) const {
    if (const auto it = active_.find(key); it != active_.end()) {
        const auto fallback = defaults_.find(key);
        // The default travels along because ConfigValue falls back to it when the remote text does
        // not convert to the requested type.
        return {it->second, ValueSource::RemoteValue,
                fallback != defaults_.end() ? std::optional(fallback->second) : std::nullopt};
    }
    if (const auto it = defaults_.find(key); it != defaults_.end()) {
        return {it->second, ValueSource::DefaultValue};
    }
    return {};
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::set<std::string> keys;
    for (const auto& [key, value] : active_) keys.insert(key);
    for (const auto& [key, value] : defaults_) keys.insert(key);
    return {keys.begin(), keys.end()};
}

}  // namespace engine::sdk::firebase
