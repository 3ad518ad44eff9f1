#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "SceneFixture.h"
#include "ads/AdMobAds.h"
#include "ads/AdsManager.h"
#include "ads/AppLovinMax.h"
#include "config/GlobalConstant.h"
#include "content/AdSettings.h"
#include "platform/core/Log.h"
#include "platform/sdk/admob/BannerView.h"
#include "platform/sdk/firebase/RemoteTemplate.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/max/MaxSdk.h"

namespace {

using scene_test::SceneFixture;

TEST(BootAds, ARemoteConfigurationArrivingAfterTheBootSceneStillStartsTheNetworks) {
    GlobalConstant::ResetToDefaults();
    const char* root = std::getenv("MC_SOURCE_DIR");
    auto loaded = engine::sdk::firebase::LoadRemoteTemplate(std::string(root ? root : ".") +
                                                            "/assets/remote_config.json");
    ASSERT_EQ(loaded.error, "");
    engine::sdk::SdkConfig config;
    config.remoteTemplate = std::move(loaded.value);
    config.remoteTemplate.parameters["ISMAXON"].defaultValue = "true";
    config.sim.firebase.fetches = {{engine::sdk::FirebaseSim::FetchResult::Success, 3.0}};
    SceneFixture f(config);
    f.Start(0);
    f.Step(2);
    f.engine().scenes().LoadScene("StoryModeScene");  // the boot scene is left at once
    f.Step(2);
    ASSERT_EQ(f.activeName(), "StoryModeScene");
    EXPECT_FALSE(f.log().Contains("Initialization complete."));

    ASSERT_TRUE(f.StepUntil(
        [&] { return f.log().Count(engine::LogLevel::Info, "Initialization complete.") > 0; },
        8.0));
    f.Advance(1.0);
    ASSERT_TRUE(AdsManager::instance);
    const AdMobAds& admob = *AdsManager::instance->admobInstance;
    EXPECT_EQ(&admob.sceneObject().scene(), &f.engine().scenes().persistentScene());
    ASSERT_NE(admob.bannerView(), nullptr);
    EXPECT_TRUE(admob.bannerView()->loaded());
    // MAX started with the shipped key, which no line repeats.
    EXPECT_TRUE(engine::sdk::max::MaxSdk::IsInitialized());
    EXPECT_FALSE(AppLovinMax::builtInSdkKey.empty());
    EXPECT_FALSE(f.log().Contains(AppLovinMax::builtInSdkKey));
    // So did GameAnalytics, with the shipped secret key, which no line repeats either.
    EXPECT_TRUE(engine::sdk::gameanalytics::GameAnalytics::IsInitialized());
    const auto shipped =
        content::LoadAdSettings(std::string(root ? root : ".") + "/assets/ads.json");
    ASSERT_TRUE(shipped.settings);
    EXPECT_FALSE(f.log().Contains(shipped.settings->gameAnalyticsSecretKey));
    GlobalConstant::ResetToDefaults();
}

}  // namespace
