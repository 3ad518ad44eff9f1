#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Harness.h"
#include "config/GlobalConstant.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PreferenceStore.h"
#include "settings/PrefKeys.h"

namespace {

TEST(GlobalConstantTest, StartsWithTheTestUnitsAndTheSwitchesOfAFreshRun) {
    GlobalConstant::AdsON = false;
    GlobalConstant::KIV_Admob_Banner_HIGH = "changed";
    GlobalConstant::adPriority = AdsFacade::AdPriority::Max;
    GlobalConstant::ResetToDefaults();

    EXPECT_TRUE(GlobalConstant::isLogger);
    EXPECT_TRUE(GlobalConstant::AdsON);
    EXPECT_FALSE(GlobalConstant::ISMAXON);
    EXPECT_FALSE(GlobalConstant::UseAdBidding);
    EXPECT_EQ(GlobalConstant::MoreGamesLink, "");
    EXPECT_EQ(GlobalConstant::adPriority, AdsFacade::AdPriority::Admob);
    struct Format {
        const char* unit;
        std::vector<const std::string*> fields;
    };
    const Format formats[] = {
        {"ca-app-pub-3940256099942544/1033173712",
         {&GlobalConstant::KIV_Admob_Inter_IdHigh, &GlobalConstant::KIV_Admob_Inter_IdMid,
          &GlobalConstant::KIV_Admob_Inter_IdLow}},
        {"ca-app-pub-3940256099942544/5224354917",
         {&GlobalConstant::KIV_Admob_Rewarded_Id_High, &GlobalConstant::KIV_Admob_Rewarded_Id_Mid,
          &GlobalConstant::KIV_Admob_Rewarded_Id_Simple}},
        {"ca-app-pub-3940256099942544/9257395921",
         {&GlobalConstant::KIV_Admob_AppOpen_IdHigh, &GlobalConstant::KIV_Admob_AppOpen_Id_Mid,
          &GlobalConstant::KIV_Admob_AppOpen_Id_Low}},
        {"ca-app-pub-3940256099942544/9214589741",
         {&GlobalConstant::KIV_Admob_Banner_HIGH, &GlobalConstant::KIV_Admob_Banner_MID,
          &GlobalConstant::KIV_Admob_Banner_Simple}},
    };
    for (const Format& format : formats) {
        for (const std::string* field : format.fields) EXPECT_EQ(*field, format.unit);
    }
    // MAX units are 16 hexadecimal digits.
    for (const std::string* unit :
         {&GlobalConstant::InterstitialAdUnitId, &GlobalConstant::RewardedAdUnitId}) {
        EXPECT_EQ(unit->size(), 16u);
        EXPECT_EQ(unit->find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(GlobalConstantTest, LinksReadTheirDefaultUntilWrittenAndKeepAnEmptyText) {
    testing_support::Harness h;
    EXPECT_EQ(GlobalConstant::RateUsLink(), "");
    EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), PrefKeys::kBuiltInPrivacyPolicyAddress);

    GlobalConstant::PrivacyPoliciesLInk("https://policy.example/v2");
    GlobalConstant::RateUsLink("https://store.example/rate");
    EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), "https://policy.example/v2");
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PrivacyPoliciesLInk.name),
              "https://policy.example/v2");
    EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate");

    GlobalConstant::PrivacyPoliciesLInk("");
    EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), "");
}

TEST(GlobalConstantTest, TheLastFetchedLinksSurviveARestart) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mc-config-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    {
        testing_support::Harness h;
        h.engine().AddService<engine::PreferenceStore>(folder);
        GlobalConstant::RateUsLink("https://store.example/rate");
        h.engine().Shutdown();
    }
    {
        testing_support::Harness h;
        h.engine().AddService<engine::PreferenceStore>(folder);
        EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate");
        EXPECT_EQ(GlobalConstant::PrivacyPoliciesLInk(), PrefKeys::kBuiltInPrivacyPolicyAddress);
    }
    std::filesystem::remove_all(folder);
}

TEST(GlobalConstantTest, RewardedAdsWatchedCallsBackAtOnce) {
    int calls = 0;
    GlobalConstant::RewardedAdsWatched([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    GlobalConstant::RewardedAdsWatched({});  // no callback: nothing to do, no failure
}

}  // namespace
