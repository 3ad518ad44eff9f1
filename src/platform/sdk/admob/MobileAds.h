#pragma once
// The mobile ads SDK's global operations: start-up, options, the ad inspector.

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/sdk/admob/AdTypes.h"

namespace engine::sdk {
class SdkHost;
}

namespace engine::sdk::admob {

struct MobileAds {
    // Starts the SDK; the completion reports each adapter's state on a later frame.
    static void Initialize(std::function<void(const InitializationStatus&)> done);
    // iOS: pause the game while a full-screen ad shows (on Android the game is paused anyway).
    static void SetiOSAppPauseOnBackground(bool pause);
    // Answers always come on the main thread here; the switch is kept for the game's set-up.
    static void RaiseAdEventsOnMainThread(bool onMainThread);
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    // Opens the ad inspector; the completion gets no error when it opened.
    static void OpenAdInspector(std::function<void(const std::optional<AdError>&)> done);
};

class AdMobService {
public:
    explicit AdMobService(SdkHost& host) : host_(host) {}

    bool initialized = false;
    bool iOSAppPauseOnBackground = false;
    bool adEventsOnMainThread = false;
    RequestConfiguration requestConfiguration;

    // The simulated answer to the next request for `unitId`: an empty optional for a fill,
    // otherwise the load error; `latency` is set either way.
    std::optional<LoadAdError> NextAnswer(const std::string& unitId, double& latency);
    // How many requests each unit has had.
    int requests(const std::string& unitId) const;

    SdkHost& host() { return host_; }

private:
    SdkHost& host_;
    std::map<std::string, int> requests_;
};

}  // namespace engine::sdk::admob
