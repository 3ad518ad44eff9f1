#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "analytics/AnalyticsRouter.h"
#include "config/GlobalConstant.h"
#include "content/BuildList.h"
#include "platform/core/Log.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteTemplate.h"

namespace {

using scene_test::SceneFixture;

// The shipped template on the stand-in's server, for a phone of `device`.
engine::sdk::SdkConfig ShippedRemoteConfig(engine::sdk::DevicePlatform device) {
    const char* root = std::getenv("MC_SOURCE_DIR");
    auto loaded = engine::sdk::firebase::LoadRemoteTemplate(std::string(root ? root : ".") +
                                                            "/assets/remote_config.json");
    EXPECT_EQ(loaded.error, "");
    engine::sdk::SdkConfig config;
    config.platform = device;
    config.remoteTemplate = std::move(loaded.value);
    return config;
}

struct PhoneCase {
    const char* platform;  // as the --platform setting names it
    engine::sdk::DevicePlatform device;
    const char* bannerMid;    // the shipped value of the platform's "BannerMid" key
    const char* maxRewarded;  // ... and of its "RewardedAdMax" key
    const char* lastLine;     // the line after the last key
};

TEST(BootRemoteConfig, TheBootSceneStartsTheChainAndAppliesTheShippedKeys) {
    const PhoneCase cases[] = {
        {"android", engine::sdk::DevicePlatform::Android, "ca-app-pub-3940256099942544/6300978111",
         "c0ffee1234abcd56", "1"},
        {"ios", engine::sdk::DevicePlatform::IPhone, "ca-app-pub-3940256099942544/2934735716",
         "0d9e8f7a6b5c4d3e", "GlobalConstant.adPriority"},
    };
    for (const PhoneCase& c : cases) {
        SCOPED_TRACE(c.platform);
        GlobalConstant::ResetToDefaults();
        SceneFixture f(ShippedRemoteConfig(c.device));
        scene_test::SetPlatform(c.platform);
        f.Start(0);
        ASSERT_TRUE(f.StepUntil(
            [&] { return f.log().Count(engine::LogLevel::Info, c.lastLine) > 0; }, 4.0));

        EXPECT_EQ(GlobalConstant::admobBannerMid, c.bannerMid);
        EXPECT_EQ(GlobalConstant::RewardedAdUnitId, c.maxRewarded);
        EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(),
                  "https://mischiefcat.example.com/privacy-policy");
        EXPECT_EQ(f.log().Count(engine::LogLevel::Info, "19"), 1);
        EXPECT_TRUE(f.log().Contains("Remote data loaded and ready (last fetch time "));
        // The router of the boot scene carried the connectivity event to Firebase.
        bool sent = false;
        for (const auto& e : f.sdk().analytics().events()) {
            sent = sent || e.name == "GD_Other_Internet_Available";
        }
        EXPECT_TRUE(sent);
        EXPECT_EQ(f.activeName(), "Boot");  // nothing waited for the chain
    }
}

TEST(BootRemoteConfig, WithoutTheConfigurationTheStoredLinksAndDefaultsStand) {
    GlobalConstant::ResetToDefaults();
    SceneFixture f;  // the fetch fails
    GlobalConstant::RateUsLink("https://store.example/earlier");
    f.Start(0);
    ASSERT_TRUE(f.StepUntil(
        [&] {
            return f.log().Count(engine::LogLevel::Info, "Fetch failed for unknown reason") > 0;
        },
        4.0));
    f.Advance(1.0);
    EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/earlier");
    EXPECT_EQ(GlobalConstant::admobBannerMid, GlobalConstant::kTestBannerUnit);
    EXPECT_FALSE(f.log().Contains("Remote data loaded"));
}

TEST(BootRemoteConfig, EverySceneOfTheBuildBringsItsOwnRouter) {
    SceneFixture f;
    const int scenes = static_cast<int>(content::BuildList().size());
    for (int index = 0; index < scenes; ++index) {
        SCOPED_TRACE(index);
        f.Start(index);
        f.Step();
        ASSERT_TRUE(AnalyticsRouter::instance);
        EXPECT_EQ(&AnalyticsRouter::instance->sceneObject().scene(), &f.active());
    }
}

}  // namespace
