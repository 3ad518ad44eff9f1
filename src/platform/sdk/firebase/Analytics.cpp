/*
 * Checks events and user properties against fixed limits and records the outcome in memory and in
 * a JSON-lines file. The static Analytics calls forward to the AnalyticsService reached through
 * SdkHost, which does the checking. LogEvent and RecordError both end in Record, so accepted
 * events and error events share one list and one file, in the order they were recorded. Accepted
 * user properties are held in a map and attached to the lines written after them.
 */
#include "platform/sdk/firebase/Analytics.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <sstream>

#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"

namespace engine::sdk::firebase {

namespace {

constexpr std::size_t kMaxEventName = 40;
constexpr std::size_t kMaxParameterName = 40;
// Lengths here are std::string sizes, so they count bytes: 60 two-byte UTF-8 characters make 120
// and exceed this limit.
constexpr std::size_t kMaxTextValue = 100;
constexpr std::size_t kMaxParameters = 25;
constexpr std::size_t kMaxDistinctEvents = 500;
constexpr std::size_t kMaxUserPropertyName = 24;
constexpr std::size_t kMaxUserPropertyValue = 36;

// Matched case-sensitively, for events, parameters and user properties alike, since all three go
// through ValidName.
constexpr std::array<const char*, 3> kReservedPrefixes = {"firebase_", "google_", "ga_"};

// Event names the service logs by itself; an app may not log them.
constexpr std::array<const char*, 32> kReservedEvents = {
    "ad_activeview",
    "ad_click",
    "ad_exposure",
    "ad_query",
    "ad_reward",
    "adunit_exposure",
    "app_background",
    "app_clear_data",
    "app_exception",
    "app_remove",
    "app_store_refund",
    "app_store_subscription_cancel",
    "app_store_subscription_convert",
    "app_store_subscription_renew",
    "app_upgrade",
    "app_update",
    "dynamic_link_app_open",
    "dynamic_link_app_update",
    "dynamic_link_first_open",
    "error",
    "firebase_campaign",
    "first_open",
    "first_visit",
    "in_app_purchase",
    "notification_dismiss",
    "notification_foreground",
    "notification_open",
    "notification_receive",
    "os_update",
    "session_start",
    "session_start_with_rollout",
    "user_engagement",
};

constexpr std::array<const char*, 5> kReservedUserProperties = {
    "first_open_after_install", "first_open_time", "first_visit_time", "last_deep_link_referrer",
    "user_id"};

// Letters, digits and underscores, starting with a letter, 1 to `maxLength` long, without a
// reserved prefix.
bool ValidName(const std::string& name, std::size_t maxLength) {
    // Must come first, because the next check reads name[0].
    if (name.empty() || name.size() > maxLength) return false;
    if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        // The cast matters for bytes above 127: a negative char passed to isalnum is undefined
        // behaviour.
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    for (const char* prefix : kReservedPrefixes) {
        // rfind with position 0 can match only at the start, so "ga_x" is refused while "my_ga_x"
        // passes.
        if (name.rfind(prefix, 0) == 0) return false;
    }
    return true;
}

template <std::size_t N>
bool Listed(const std::array<const char*, N>& list, const std::string& name) {
    return std::any_of(list.begin(), list.end(), [&](const char* n) { return name == n; });
}

std::string Truncated(const std::string& text) {
    // Cuts at a byte, so a multi-byte character can be split; the JSON dumps below use the replace
    // handler, which keeps such text from throwing.
    return text.substr(0, kMaxTextValue);
}

nlohmann::json ToJson(const ParameterValue& value) {
    // Keeps the variant's type: integers and doubles are written as JSON numbers, not as quoted
    // text.
    return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

std::string Describe(const LoggedEvent& event) {
    std::ostringstream out;
    out << event.name;
    if (!event.parameters.empty()) {
        nlohmann::json params = nlohmann::json::object();
        for (const Parameter& p : event.parameters) params[p.name] = ToJson(p.value);
        out << ' ' << params.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    return out.str();
}

}  // namespace

struct AnalyticsService::File {
    std::ofstream out;
};

AnalyticsService::AnalyticsService(SdkHost& host) : host_(host) {}
// Defined here, where File is complete, because unique_ptr cannot delete an incomplete type.
AnalyticsService::~AnalyticsService() = default;

void Analytics::SetAnalyticsCollectionEnabled(bool enabled) {
    SdkHost::Get().analytics().SetCollectionEnabled(enabled);
}
void Analytics::SetUserProperty(const std::string& name, const std::string& value) {
    SdkHost::Get().analytics().SetUserProperty(name, value);
}
void Analytics::LogEvent(const std::string& name) {
    SdkHost::Get().analytics().LogEvent(name, {});
}
void Analytics::LogEvent(const std::string& name, const std::vector<Parameter>& parameters) {
    SdkHost::Get().analytics().LogEvent(name, parameters);
}

void AnalyticsService::SetUserProperty(const std::string& name, const std::string& value) {
    // While collection is off, even a bad name leaves no error event; properties set earlier stay
    // stored.
    if (!enabled_) return;
    if (!ValidName(name, kMaxUserPropertyName)) return RecordError(6, name);
    // "first_open_after_install" is exactly 24 characters, so it passes the length check and is
    // refused here with 15.
    if (Listed(kReservedUserProperties, name)) return RecordError(15, name);
    // A refused value leaves any earlier value of the property in place.
    if (value.size() > kMaxUserPropertyValue) return RecordError(7, name);
    userProperties_[name] = value;
}

std::optional<std::string> AnalyticsService::UserProperty(const std::string& name) const {
    const auto it = userProperties_.find(name);
    if (it == userProperties_.end()) return std::nullopt;
    return it->second;
}

void AnalyticsService::LogEvent(const std::string& name, std::vector<Parameter> parameters) {
    if (!enabled_) return;
    if (!ValidName(name, kMaxEventName)) return RecordError(2, name);
    if (Listed(kReservedEvents, name)) return RecordError(13, name);
    // The limit applies to new names only: after 500 different names a known one is still
    // accepted, and the 501st gets error 8.
    if (std::find(distinctNames_.begin(), distinctNames_.end(), name) == distinctNames_.end()) {
        if (distinctNames_.size() >= kMaxDistinctEvents) return RecordError(8, name);
        distinctNames_.push_back(name);
    }

    // The event goes out; bad parameters are trimmed and the first problem is noted on it.
    LoggedEvent event{name, {}, host_.WallMillis()};
    int errorCode = 0;
    std::string errorValue;
    // Keeps the first problem only; code 0 stands for none so far, so later calls change nothing.
    auto note = [&](int code, const std::string& value) {
        if (errorCode == 0) {
            errorCode = code;
            errorValue = value;
        }
    };
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        Parameter& p = parameters[i];
        // The index counts every parameter passed in, refused and duplicate ones too. Of 30
        // parameters with a bad name at index 3, 24 are kept, and the code stays 3 because that
        // problem was noted before the limit was reached.
        if (i >= kMaxParameters) {
            note(5, "");
            break;
        }
        if (!ValidName(p.name, kMaxParameterName)) {
            note(3, p.name);
            continue;
        }
        // Null for numeric values, so the length limit applies to text alone. Text that is too
        // long drops the whole parameter instead of being shortened.
        const auto* text = std::get_if<std::string>(&p.value);
        if (text != nullptr && text->size() > kMaxTextValue) {
            note(4, p.name);
            continue;
        }
        // Runs after the checks above, so a refused duplicate does not overwrite the accepted
        // value. A valid one keeps the first one's position: level=1 then level=2 gives a single
        // level=2.
        const bool duplicate = std::any_of(event.parameters.begin(), event.parameters.end(),
                                           [&](const Parameter& q) { return q.name == p.name; });
        if (duplicate) {
            // A later value under the same name replaces the earlier one.
            for (Parameter& q : event.parameters) {
                if (q.name == p.name) q.value = p.value;
            }
        } else {
            // The vector was taken by value, so moving from it does not touch the caller's
            // parameters.
            event.parameters.push_back(std::move(p));
        }
    }
    if (errorCode != 0) {
        // Added directly after the loop, because ValidName would refuse the "firebase_" prefix.
        // These entries also come on top of the 25, so an event can hold up to 27.
        event.parameters.emplace_back("firebase_error", errorCode);
        if (!errorValue.empty()) {
            event.parameters.emplace_back("firebase_error_value", Truncated(errorValue));
        }
    }
    Record(std::move(event));
}

void AnalyticsService::RecordError(int code, const std::string& value) {
    // The log level silences only this warning; the error event below is recorded at any level.
    if (host_.firebaseLogLevel <= LogLevel::Warning) {
        Log::Warning("Firebase Analytics: '" + Truncated(value) + "' was not accepted (error " +
                     std::to_string(code) + ")");
    }
    LoggedEvent event{"firebase_error", {}, host_.WallMillis()};
    event.parameters.emplace_back("firebase_error", code);
    if (!value.empty()) event.parameters.emplace_back("firebase_error_value", Truncated(value));
    // Goes straight to Record: LogEvent would refuse the name "firebase_error" and call back here
    // without end.
    Record(std::move(event));
}

void AnalyticsService::Record(LoggedEvent event) {
    Log::Debug("Firebase Analytics event: " + Describe(event));
    const std::string path = host_.DataFile("analytics_events.jsonl");
    // An empty path or an earlier failure to open skips the file, and the event is still kept in
    // memory.
    if (!path.empty() && !fileFailed_) {
        if (!file_) {
            file_ = std::make_unique<File>();
            // Opened on the first recorded event and kept open; append mode preserves lines
            // already in the file.
            file_->out.open(path, std::ios::app);
            if (!file_->out) {
                // Stays set, so opening is not tried again and the error is logged once.
                fileFailed_ = true;
                Log::Error("Firebase Analytics: cannot write " + path +
                           "; events are kept in memory only");
            }
        }
        if (!fileFailed_) {
            nlohmann::json line = {{"time", event.timeMillis}, {"name", event.name}};
            // Made an object explicitly, so an event without parameters is written with {} and not
            // null.
            nlohmann::json params = nlohmann::json::object();
            for (const Parameter& p : event.parameters) params[p.name] = ToJson(p.value);
            line["params"] = params;
            // The properties as they stand now, repeated on each line; the events held in memory
            // do not carry them.
            if (!userProperties_.empty()) line["user_properties"] = userProperties_;
            // An indent of -1 puts the JSON on one line, and line breaks inside text are escaped,
            // so each line holds one event.
            file_->out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                       << '\n';
            // Flushed per event, so lines already recorded are not left in the stream's buffer if
            // the game crashes.
            file_->out.flush();
        }
    }
    // Must stay last, since the move empties the event that the code above reads.
    events_.push_back(std::move(event));
}

}  // namespace engine::sdk::firebase
