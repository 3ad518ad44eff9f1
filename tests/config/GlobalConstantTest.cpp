/*
 * Checks GlobalConstant in its two parts: the static ad fields that ResetToDefaults fills in, and
 * the links that go through the preferences. The link tests build a Harness first, then write a
 * link and read it back through the overload of the same name. An unwritten link reads its
 * default, a written one reads as stored, and one that is too long leaves the stored text alone.
 * The restart test runs two harnesses in turn over one folder, so only the files carry the link
 * across.
 */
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
    // Three fields are spoiled first, so the checks on them show that the reset writes them and
    // does not merely find their initial values.
    GlobalConstant::adsOn = false;
    GlobalConstant::admobBannerHigh = "changed";
    GlobalConstant::adPriority = AdsFacade::AdPriority::Max;
    GlobalConstant::ResetToDefaults();

    EXPECT_TRUE(GlobalConstant::isLogger);
    EXPECT_TRUE(GlobalConstant::adsOn);
    EXPECT_FALSE(GlobalConstant::isMaxOn);
    EXPECT_FALSE(GlobalConstant::UseAdBidding);
    EXPECT_EQ(GlobalConstant::MoreGamesLink, "");
    EXPECT_EQ(GlobalConstant::adPriority, AdsFacade::AdPriority::Admob);
    struct Format {
        const char* unit;
        // Pointers, not copies: the loop below reads the live fields, and a mismatch in one tier
        // fails for that field alone.
        std::vector<const std::string*> fields;
    };
    const Format formats[] = {
        {"ca-app-pub-3940256099942544/1033173712",
         {&GlobalConstant::admobInterstitialHigh, &GlobalConstant::admobInterstitialMid,
          &GlobalConstant::admobInterstitialLow}},
        {"ca-app-pub-3940256099942544/5224354917",
         {&GlobalConstant::admobRewardedHigh, &GlobalConstant::admobRewardedMid,
          &GlobalConstant::admobRewardedSimple}},
        {"ca-app-pub-3940256099942544/9257395921",
         {&GlobalConstant::admobAppOpenHigh, &GlobalConstant::admobAppOpenMid,
          &GlobalConstant::admobAppOpenLow}},
        {"ca-app-pub-3940256099942544/9214589741",
         {&GlobalConstant::admobBannerHigh, &GlobalConstant::admobBannerMid,
          &GlobalConstant::admobBannerSimple}},
    };
    for (const Format& format : formats) {
        for (const std::string* field : format.fields) EXPECT_EQ(*field, format.unit);
    }
    // MAX units are 16 hexadecimal digits.
    for (const std::string* unit :
         {&GlobalConstant::InterstitialAdUnitId, &GlobalConstant::RewardedAdUnitId}) {
        // The length check matters by itself, because an empty string would pass the digit search.
        // Capital hexadecimal letters fail.
        EXPECT_EQ(unit->size(), 16u);
        EXPECT_EQ(unit->find_first_not_of("0123456789abcdef"), std::string::npos);
    }
}

TEST(GlobalConstantTest, LinksReadTheirDefaultUntilWrittenAndKeepAnEmptyText) {
    testing_support::Harness h;
    EXPECT_EQ(GlobalConstant::RateUsLink(), "");
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), PrefKeys::kBuiltInPrivacyPolicyAddress);

    GlobalConstant::PrivacyPolicyLink("https://policy.example/v2");
    GlobalConstant::RateUsLink("https://store.example/rate");
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "https://policy.example/v2");
    // Reading the preference directly shows that the setter stores the link under this key, not
    // just in a variable.
    EXPECT_EQ(engine::PlayerPrefs::GetString(PrefKeys::PrivacyPolicyLink.name),
              "https://policy.example/v2");
    EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate");

    // An empty text counts as written: the getter must return it and not fall back to the built-in
    // address.
    GlobalConstant::PrivacyPolicyLink("");
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "");
}

// A link comes from outside and is kept in the preference file read at every start: one
// longer than any web address is refused with one line, and the old link stays.
TEST(GlobalConstantTest, ALinkLongerThan2048CharactersIsRefusedAndTheOldOneKept) {
    testing_support::Harness h;
    GlobalConstant::RateUsLink("https://store.example/rate");
    GlobalConstant::PrivacyPolicyLink("https://policy.example/v2");
    // The prefix has 22 characters, so 2026 letters bring the link to exactly 2048.
    const std::string longest = "https://store.example/" + std::string(2048 - 22, 'a');
    // One link is a single character over the limit at 2049, the other is 100 MiB long.
    for (const std::string& tooLong : {longest + "a", std::string(100u << 20, 'x')}) {
        // Clearing in each round makes the count of 2 mean one warning from each setter.
        h.log().Clear();
        GlobalConstant::RateUsLink(tooLong);
        GlobalConstant::PrivacyPolicyLink(tooLong);
        EXPECT_EQ(h.log().CountAtLeast(engine::LogLevel::Warning), 2);
        EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate");
        EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "https://policy.example/v2");
    }
    // Exactly 2048 characters are still accepted, so the limit is inclusive.
    GlobalConstant::RateUsLink(longest);
    EXPECT_EQ(GlobalConstant::RateUsLink(), longest);
}

TEST(GlobalConstantTest, TheLastFetchedLinksSurviveARestart) {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "mc-config-XXXXXX").string();
    const std::string folder = mkdtemp(pattern.data());
    {
        testing_support::Harness h;
        h.engine().AddService<engine::PreferenceStore>(folder);
        GlobalConstant::RateUsLink("https://store.example/rate");
        // The first run is shut down before a second store opens the same folder.
        h.engine().Shutdown();
    }
    {
        testing_support::Harness h;
        h.engine().AddService<engine::PreferenceStore>(folder);
        EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate");
        EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), PrefKeys::kBuiltInPrivacyPolicyAddress);
    }
    std::filesystem::remove_all(folder);
}

TEST(GlobalConstantTest, RewardedAdsWatchedCallsBackAtOnce) {
    int calls = 0;
    // The count is checked straight after the call, so a callback put off to a later frame would
    // fail.
    GlobalConstant::RewardedAdsWatched([&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    GlobalConstant::RewardedAdsWatched({});  // no callback: nothing to do, no failure
}

}  // namespace
