#pragma once
// The boot scene's ad objects on a headless engine with the outside services installed: the
// analytics router, and the facade with both services below it. Every answer comes on the
// next frame unless a test scripts a latency.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "ads/AdMobAds.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinMax.h"
#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/admob/BannerView.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/sim/AdOverlay.h"

namespace ads_test {

using engine::sdk::AdOutcome;
using Kind = engine::sdk::AdOutcome::Kind;

inline engine::sdk::AdUnitSim Answers(Kind kind) {
    engine::sdk::AdUnitSim unit;
    unit.outcomes = {AdOutcome{kind, 0.0, ""}};
    return unit;
}

inline engine::sdk::SimSettings QuickSim(Kind admob = Kind::Fill, Kind max = Kind::Fill) {
    engine::sdk::SimSettings sim;
    sim.admob.initLatency = 0;
    sim.admob.defaultUnit = Answers(admob);
    sim.max.initLatency = 0;
    sim.max.defaultUnit = Answers(max);
    sim.consent.updateLatency = 0;
    sim.consent.formSeconds = 0;
    return sim;
}

// A key of the MAX format (86 letters, digits, "-" or "_").
inline const std::string kSdkKey = std::string(43, 'k') + std::string(43, '_');

class AdsRig {
public:
    explicit AdsRig(engine::sdk::SimSettings sim = QuickSim(), double frameTime = 1.0 / 60.0)
        : h(frameTime) {
        GlobalConstant::ResetToDefaults();
        AdMobAds::isInterstitialAdPresent = false;
        AppLovinMax::builtInSdkKey.clear();
        engine::sdk::SdkConfig config;
        config.sim = std::move(sim);
        host = &engine::sdk::InstallSdk(h.engine(), std::move(config));
        h.Build([this](engine::Scene& s) {
            s.CreateObject("AnalyticalManager").AddComponent<AnalyticsRouter>();
            engine::SceneObject& root = s.CreateObject("AdsManager");
            facade = &root.AddComponent<AdsManager>();
            engine::SceneObject& admobObject = s.CreateObject("AdMobAds");
            admobObject.transform().SetParent(&root.transform(), false);
            admob = &admobObject.AddComponent<AdMobAds>();
            engine::SceneObject& maxObject = s.CreateObject("AppLovinMax");
            maxObject.transform().SetParent(&root.transform(), false);
            max = &maxObject.AddComponent<AppLovinMax>();
            facade->admobInstance = admob;
            facade->appLovinMax = max;
            facade->MaxSdkKey = kSdkKey;
        });
    }
    ~AdsRig() {
        GlobalConstant::ResetToDefaults();
        AdMobAds::isInterstitialAdPresent = false;
    }

    // What the remote configuration does once its values are applied, then a few frames for
    // the networks to start and load.
    void Start() {
        facade->Init();
        h.Step(5);
    }

    engine::sdk::SimSettings& sim() { return host->sim(); }
    engine::sdk::AdOverlay& overlay() { return host->overlay(); }
    // The network and format of the full-screen ad covering the game, or "".
    std::string FullScreen() const {
        const auto shown = host->overlay().fullScreen();
        return shown ? shown->network + " " + shown->format : "";
    }
    int AdMobRequests(const std::string& unit) const { return host->admob().requests(unit); }
    int MaxRequests(const std::string& unit) const { return host->max().requests(unit); }

    // The analytics events sent from here on, as the router writes them ("FB_..." then "GA_...").
    void ClearEvents() { h.log().Clear(); }
    std::vector<std::string> Events() {
        std::vector<std::string> out;
        for (const engine::LogLine& line : h.log().lines()) {
            if (line.text.rfind("FB_", 0) == 0 || line.text.rfind("GA_", 0) == 0)
                out.push_back(line.text);
        }
        return out;
    }
    int FirebaseEvents(const std::string& name) const {
        int count = 0;
        for (const auto& event : host->analytics().events()) count += event.name == name ? 1 : 0;
        return count;
    }

    testing_support::Harness h;
    engine::sdk::SdkHost* host = nullptr;
    AdsManager* facade = nullptr;
    AdMobAds* admob = nullptr;
    AppLovinMax* max = nullptr;
};

// Each name as both analytics services receive it, in order.
inline std::vector<std::string> Both(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    for (const std::string& name : names) {
        out.push_back("FB_" + name);
        out.push_back("GA_" + name);
    }
    return out;
}

}  // namespace ads_test
