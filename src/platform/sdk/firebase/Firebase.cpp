/*
 * Answers the dependency check from the simulation settings and keeps the log level and the
 * Crashlytics switch in SdkHost. The status table serves both directions, from status to name and
 * from name to status.
 */
#include "platform/sdk/firebase/Firebase.h"

#include <array>

#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"

namespace engine::sdk::firebase {

namespace {

// The index is the DependencyStatus value, so the order must follow the enum. Parsing compares
// with these exact spellings, two of which differ from the enumerators.
constexpr std::array<const char*, 8> kStatusNames = {
    "Available",           "UnavailableDisabled",   "UnavailableInvalid",
    "UnavilableMissing",   "UnavailablePermission", "UnavailableUpdaterequired",
    "UnavailableUpdating", "UnavailableOther"};

}  // namespace

const char* ToString(DependencyStatus status) {
    const auto i = static_cast<std::size_t>(status);
    // A value outside the enum, even a negative one, becomes an index past the table and reads as
    // "UnavailableOther".
    return i < kStatusNames.size() ? kStatusNames[i] : "UnavailableOther";
}

bool ParseDependencyStatus(const std::string& name, DependencyStatus& out) {
    for (std::size_t i = 0; i < kStatusNames.size(); ++i) {
        if (name == kStatusNames[i]) {
            out = static_cast<DependencyStatus>(i);
            return true;
        }
    }
    return false;
}

void FirebaseApp::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    SdkHost& host = SdkHost::Get();
    // Set beforehand because parsing leaves it untouched when the configured name is unknown.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    ParseDependencyStatus(host.sim().firebase.dependencyStatus, status);
    // The status is captured now, so a later change of the settings does not alter this answer.
    host.Post(host.sim().firebase.dependencyLatency, [done = std::move(done), status] {
        if (done) done(status);
    });
}

FirebaseApp& FirebaseApp::DefaultInstance() {
    // Created on the first call; every caller gets the same object.
    static FirebaseApp app;
    return app;
}

void FirebaseApp::SetLogLevel(LogLevel level) {
    SdkHost::Get().firebaseLogLevel = level;
}
LogLevel FirebaseApp::GetLogLevel() {
    return SdkHost::Get().firebaseLogLevel;
}

void Crashlytics::SetReportUncaughtExceptionsAsFatal(bool fatal) {
    SdkHost::Get().crashlyticsFatalUncaught = fatal;
    Log::Info(fatal ? "Crashlytics: uncaught exceptions are reported as fatal crashes."
                    : "Crashlytics: uncaught exceptions are not reported as fatal crashes.");
}

bool Crashlytics::ReportUncaughtExceptionsAsFatal() {
    return SdkHost::Get().crashlyticsFatalUncaught;
}

}  // namespace engine::sdk::firebase
