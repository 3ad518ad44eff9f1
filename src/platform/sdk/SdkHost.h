#pragma once
// The engine service behind the stand-ins of the outside services (ads, consent, Firebase,
// GameAnalytics). Their entry points are static, as the real SDKs' are, and reach the state
// kept here through the running engine. Answers are queued and delivered on the main thread
// in the input phase (phase 2) of a later frame: see CallbackQueue.
//
// Files in the data folder (none is written when the folder is empty):
//   analytics_events.jsonl   every analytics event accepted, one JSON object a line
//   consent.json             the player's consent answer, kept between runs
//   ga_events.sqlite         GameAnalytics events waiting to be sent (WAL journal)
//   ga_outbox.jsonl          GameAnalytics batches "sent" (there is no collector here)

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/sdk/DevicePlatform.h"
#include "platform/sdk/firebase/Firebase.h"
#include "platform/sdk/firebase/RemoteTemplate.h"
#include "platform/sdk/sim/CallbackQueue.h"
#include "platform/sdk/sim/SimSettings.h"

namespace engine::sdk {

namespace firebase {
class AnalyticsService;
class RemoteConfig;
}  // namespace firebase
namespace gameanalytics {
class GameAnalyticsService;
}
namespace admob {
class AdMobService;
}
namespace max {
class MaxService;
}
namespace ump {
class ConsentService;
}
class AdOverlay;

struct SdkConfig {
    std::string dataDir;  // the player's data folder; empty = keep nothing on disk
    DevicePlatform platform = DevicePlatform::Android;
    SimSettings sim;
    firebase::RemoteTemplate remoteTemplate;  // what the remote-config server holds
    std::string remoteTemplateError;          // set when the template could not be read
};

class SdkHost : public EngineService {
public:
    SdkHost(Engine& engine, SdkConfig config);
    ~SdkHost() override;
    SdkHost(const SdkHost&) = delete;
    SdkHost& operator=(const SdkHost&) = delete;

    // The running engine's host. Using a service without one is a fault of the app's set-up.
    static SdkHost& Get();
    static SdkHost* Find();

    void OnInputPhase() override;
    // Tells the interface which screen edges the banners shown cover, for the next frame.
    void OnFrameEnd() override;
    void OnQuit() override;

    Engine& engine() { return engine_; }
    SimSettings& sim() { return config_.sim; }
    const SdkConfig& config() const { return config_; }
    DevicePlatform platform() const { return config_.platform; }
    const std::string& dataDir() const { return config_.dataDir; }
    // A path inside the data folder, which is made if missing; empty when nothing is kept on
    // disk.
    std::string DataFile(const std::string& name) const;

    // Queues an answer: see CallbackQueue::Post.
    void Post(double delaySeconds, std::function<void()> call) {
        queue_.Post(delaySeconds, std::move(call));
    }
    CallbackQueue& queue() { return queue_; }
    // Real seconds since the host started (the engine's real-time clock).
    double Now() const;
    // Wall-clock time in milliseconds since 1970, moving with the engine's real-time clock.
    std::int64_t WallMillis() const;

    firebase::AnalyticsService& analytics() { return *analytics_; }
    firebase::RemoteConfig& remoteConfig() { return *remoteConfig_; }
    gameanalytics::GameAnalyticsService& gameAnalytics() { return *gameAnalytics_; }
    admob::AdMobService& admob() { return *admob_; }
    max::MaxService& max() { return *max_; }
    ump::ConsentService& consent() { return *consent_; }
    // What the render layer draws of the ads, and where the player's clicks go.
    AdOverlay& overlay() { return *overlay_; }

    // Firebase's own switches.
    bool crashlyticsFatalUncaught = false;
    firebase::LogLevel firebaseLogLevel = firebase::LogLevel::Info;

private:
    Engine& engine_;
    SdkConfig config_;
    CallbackQueue queue_;
    std::int64_t wallStartMillis_;
    std::unique_ptr<AdOverlay> overlay_;
    std::unique_ptr<firebase::AnalyticsService> analytics_;
    std::unique_ptr<firebase::RemoteConfig> remoteConfig_;
    std::unique_ptr<gameanalytics::GameAnalyticsService> gameAnalytics_;
    std::unique_ptr<admob::AdMobService> admob_;
    std::unique_ptr<max::MaxService> max_;
    std::unique_ptr<ump::ConsentService> consent_;
};

// Adds the host to the engine. Call once, before any service is used.
SdkHost& InstallSdk(Engine& engine, SdkConfig config);

}  // namespace engine::sdk
