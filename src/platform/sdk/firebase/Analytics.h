#pragma once
// Firebase Analytics: events with named parameters and user properties, checked by the
// service's published rules. A bad name is never an exception: the event (or property) is
// dropped or trimmed as the service does, and an error is recorded in its place:
//
//   code  cause                                   what happens
//    2    event name invalid (1-40 letters, digits, "_", starting with a letter; no
//         reserved prefix "firebase_", "google_", "ga_")  event dropped, "firebase_error" event
//   13    event name reserved (first_open, ...)   event dropped, "firebase_error" event
//    3    parameter name invalid (same rules)     parameter replaced by firebase_error = 3
//    4    text parameter longer than 100          parameter dropped, firebase_error = 4
//    5    more than 25 parameters                 extra ones dropped, firebase_error = 5
//    6    user property name invalid (1-24)       change ignored, "firebase_error" event
//    7    user property value longer than 36      change ignored, "firebase_error" event
//    8    more than 500 distinct event names      event dropped, "firebase_error" event
//   15    user property name reserved             change ignored, "firebase_error" event
// The "firebase_error" event carries firebase_error (the code) and firebase_error_value (the
// offending name). On a trimmed event, only the first problem is recorded.
//
// Accepted events are written to analytics_events.jsonl in the data folder and to the log at
// debug level. While collection is disabled, nothing is recorded.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::firebase {

using ParameterValue = std::variant<std::string, std::int64_t, double>;

struct Parameter {
    Parameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    Parameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
    Parameter(std::string n, std::int64_t v) : name(std::move(n)), value(v) {}
    Parameter(std::string n, int v) : name(std::move(n)), value(std::int64_t{v}) {}
    Parameter(std::string n, double v) : name(std::move(n)), value(v) {}
    std::string name;
    ParameterValue value;
};

struct LoggedEvent {
    std::string name;
    std::vector<Parameter> parameters;
    std::int64_t timeMillis = 0;
};

struct Analytics {
    static void SetAnalyticsCollectionEnabled(bool enabled);
    static void SetUserProperty(const std::string& name, const std::string& value);
    static void LogEvent(const std::string& name);
    static void LogEvent(const std::string& name, const std::vector<Parameter>& parameters);
};

class AnalyticsService {
public:
    explicit AnalyticsService(SdkHost& host);
    ~AnalyticsService();
    AnalyticsService(const AnalyticsService&) = delete;
    AnalyticsService& operator=(const AnalyticsService&) = delete;

    void SetCollectionEnabled(bool enabled) { enabled_ = enabled; }
    bool collectionEnabled() const { return enabled_; }
    void SetUserProperty(const std::string& name, const std::string& value);
    void LogEvent(const std::string& name, std::vector<Parameter> parameters);

    // What was recorded in this run, in order (the error events included).
    const std::vector<LoggedEvent>& events() const { return events_; }
    std::optional<std::string> UserProperty(const std::string& name) const;

private:
    void Record(LoggedEvent event);
    void RecordError(int code, const std::string& value);

    SdkHost& host_;
    bool enabled_ = true;
    std::vector<LoggedEvent> events_;
    std::map<std::string, std::string> userProperties_;
    std::vector<std::string> distinctNames_;
    struct File;
    std::unique_ptr<File> file_;
    bool fileFailed_ = false;
};

}  // namespace engine::sdk::firebase
