#pragma once
// Firebase's application layer: the dependency check, the default application, the log
// level, and Crashlytics' switch for uncaught exceptions.

#include <functional>
#include <string>

namespace engine::sdk::firebase {

// The names are written out in the log ("Could not resolve all Firebase dependencies: "
// followed by the name), so they are kept exactly as the game reads them.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};
const char* ToString(DependencyStatus status);
// False when `name` is not a status name.
bool ParseDependencyStatus(const std::string& name, DependencyStatus& out);

// How a task of the SDK ended.
enum class TaskState { Completed, Faulted, Canceled };

enum class LogLevel { Verbose, Debug, Info, Warning, Error, Assert };

class FirebaseApp {
public:
    // Checks (and where it can, fixes) what Firebase needs on the device. The answer comes on
    // a later frame, with the status the simulation settings give.
    static void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done);
    // The default application; its name is "[DEFAULT]".
    static FirebaseApp& DefaultInstance();
    // The SDK's own lines below this level are not written. Default: Info.
    static void SetLogLevel(LogLevel level);
    static LogLevel GetLogLevel();

    const std::string& Name() const { return name_; }

private:
    std::string name_ = "[DEFAULT]";
};

struct Crashlytics {
    // Whether an uncaught exception is reported as a fatal crash. Off until set.
    static void SetReportUncaughtExceptionsAsFatal(bool fatal);
    static bool ReportUncaughtExceptionsAsFatal();
};

}  // namespace engine::sdk::firebase
