/*
 * Drives the ads facade on a headless engine with simulated networks, and checks which full-screen
 * ad covers the game, which analytics events are written and how often a reward reaches the game.
 * The table tests build a new AdsRig per row, whose constructor resets the static GlobalConstant
 * values, so remote values are set after the rig and before Start() hands them on. Frames then
 * pass so that loads can finish, and the log is cleared before the request under test, because
 * events are read back from that log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsRig.h"

namespace ads_test {
namespace {

using Priority = AdsManager::AdPriority;

// One interstitial request from a scene-switch button, in every situation the facade can meet.
struct OutcomeRow {
    const char* situation;
    int remotePriority;  // as the remote configuration may send it
    bool maxOn;
    Kind admobAnswer;
    Kind maxAnswer;
    bool adsOn;
    // Names without a service prefix, in sending order; Both() turns each into an FB_ and a GA_
    // line, so a row with two names expects four lines.
    std::vector<std::string> events;
    std::string shown;  // the full-screen ad that covers the game, "" for none
};

const char* const kPlacement = "SceneSwitchMischiefMode";

TEST(AdsManagerOutcomes, EachSituationShowsItsAdAndSendsItsEvents) {
    const std::string asked = std::string("ADS_INTER_") + kPlacement;
    // clang-format off
    const std::vector<OutcomeRow> rows = {
        {"MAX first, ready", 1, true, Kind::Fill, Kind::Fill, true,
         {asked, "ADS_INTER_Max_Inter_Shown"}, "AppLovin MAX Interstitial"},
        {"MAX first, not ready: AdMob is not asked", 1, true, Kind::Fill, Kind::NoFill, true,
         {asked, "ADS_INTER_Max_Inter_Failed"}, ""},
        {"AdMob first, loaded", 0, true, Kind::Fill, Kind::Fill, true,
         {asked, "GD_Other_Admob_Inter_Shown"}, "AdMob Interstitial"},
        {"AdMob not ready, MAX on and ready", 0, true, Kind::NoFill, Kind::Fill, true,
         {asked, "ADS_INTER_Max_Inter_Shown", "GD_Other_Admob_Inter_Failed"},
         "AppLovin MAX Interstitial"},
        {"AdMob not ready, MAX on, not ready", 0, true, Kind::NoFill, Kind::NoFill, true,
         {asked, "ADS_INTER_Max_Inter_Failed", "GD_Other_Admob_Inter_Failed"}, ""},
        {"AdMob not ready, MAX off", 0, false, Kind::NoFill, Kind::Fill, true,
         {asked, "GD_Other_Admob_Inter_Failed"}, ""},
        {"a remote priority of 2 reads as AdMob", 2, true, Kind::Fill, Kind::Fill, true,
         {asked, "GD_Other_Admob_Inter_Shown"}, "AdMob Interstitial"},
        {"ads switched off", 0, true, Kind::Fill, Kind::Fill, false, {}, ""},
    };
    // clang-format on
    for (const OutcomeRow& row : rows) {
        SCOPED_TRACE(row.situation);
        AdsRig rig(QuickSim(row.admobAnswer, row.maxAnswer));
        GlobalConstant::isMaxOn = row.maxOn;
        // The cast lets a number through unchecked, as a remote value would arrive, so the row
        // with 2 tests how the facade treats a value it must map to AdMob.
        GlobalConstant::adPriority = static_cast<Priority>(row.remotePriority);
        rig.Start();
        rig.h.Advance(1.0);
        // Switched after loading, so the row without ads still starts up like the others and its
        // empty result comes from the check made when the ad is asked for.
        GlobalConstant::adsOn = row.adsOn;
        rig.ClearEvents();

        rig.facade->ShowInterstitial(kPlacement);
        rig.h.Step(3);

        // The order counts as well: when AdMob has nothing and MAX is on, the MAX result is
        // expected before Admob_Inter_Failed, since the fallback runs before that event is sent.
        EXPECT_EQ(rig.Events(), Both(row.events));
        EXPECT_EQ(rig.FullScreen(), row.shown);
        // Set whatever happened, so the return from the ad shows no app-open ad.
        EXPECT_TRUE(AdMobAds::isInterstitialAdPresent);
    }
}

TEST(AdsManagerBanner, FirstRequestCreatesItHiddenAndTheNextShowsIt) {
    AdsRig rig;
    GlobalConstant::adsOn = true;
    // Not started: the standard banner does not exist yet.
    rig.facade->ShowBanner("MainMenu");
    rig.h.Step(2);
    ASSERT_NE(rig.admob->bannerView(), nullptr);
    EXPECT_FALSE(rig.admob->bannerView()->visible());
    // The flag follows the request and not the view: it is already true while the new banner is
    // still hidden.
    EXPECT_TRUE(rig.facade->_isBannerShowing);

    rig.facade->ShowBanner("MainMenu");
    rig.h.Step(2);
    EXPECT_TRUE(rig.admob->bannerView()->visible());
    // The log has not been cleared since the rig was built, so this also shows that the first
    // request sent its event although no banner appeared.
    EXPECT_EQ(rig.Events(), Both({"GD_SCREEN_MainMenu", "GD_SCREEN_MainMenu"}));

    rig.facade->HideBanner();
    EXPECT_FALSE(rig.admob->bannerView()->visible());
    EXPECT_FALSE(rig.facade->_isBannerShowing);
}

TEST(AdsManagerStart, CopiesTheRemoteUnitsAndKeyIntoBothServices) {
    AdsRig rig;
    GlobalConstant::isMaxOn = true;
    GlobalConstant::adPriority = Priority::Max;
    GlobalConstant::admobInterstitialHigh = "ca-app-pub-1111111111111111/2222222222";
    GlobalConstant::InterstitialAdUnitId = "00112233aabbccdd";
    rig.Start();
    EXPECT_EQ(rig.facade->adPriority, Priority::Max);
    EXPECT_EQ(rig.admob->InterHighFloorID, GlobalConstant::admobInterstitialHigh);
    EXPECT_EQ(rig.max->InterstitialAdUnitId, "00112233aabbccdd");
    // This key comes from the facade's own field, which the rig fills in, and not from
    // GlobalConstant like the unit ids above.
    EXPECT_EQ(rig.max->MaxSdkKey, kSdkKey);
    rig.h.Advance(0.5);
    EXPECT_EQ(rig.MaxRequests("00112233aabbccdd"), 1);  // the SDK took the key and started
    // The key must not reach the log, not even through start-up messages.
    EXPECT_FALSE(rig.h.log().Contains(kSdkKey));
}

}  // namespace
}  // namespace ads_test

namespace ads_test {
namespace {

struct RewardRow {
    const char* situation;
    int priority;
    Kind admobAnswer;
    bool closedEarly;  // the player closes the ad a second in, before its reward
    int rewards;       // how often the game's callback ran
    std::string shown;
};

TEST(AdsManagerRewarded, TheCallbackComesAsEachNetworkDeliversIt) {
    const std::vector<RewardRow> rows = {
        {"AdMob, watched", 0, Kind::Fill, false, 1, "AdMob Rewarded"},
        {"AdMob, closed early: the reward comes on close", 0, Kind::Fill, true, 1,
         "AdMob Rewarded"},
        {"MAX, watched", 1, Kind::Fill, false, 1, "AppLovin MAX Rewarded"},
        {"MAX, closed early: no reward", 1, Kind::Fill, true, 0, "AppLovin MAX Rewarded"},
        {"AdMob empty, MAX stands in", 0, Kind::NoFill, false, 1, "AppLovin MAX Rewarded"},
    };
    for (const RewardRow& row : rows) {
        SCOPED_TRACE(row.situation);
        AdsRig rig(QuickSim(row.admobAnswer, Kind::Fill));
        // MAX stays on in all rows, so the one where AdMob has no fill can fall back to it.
        GlobalConstant::isMaxOn = true;
        GlobalConstant::adPriority = static_cast<Priority>(row.priority);
        rig.Start();
        rig.h.Advance(1.0);
        rig.ClearEvents();

        // The callback holds a reference to this local, so the ad has to be over before the row
        // ends.
        int rewards = 0;
        rig.facade->ShowRewardedAd([&rewards] { ++rewards; }, "DoubleCoins");
        rig.h.Step(2);
        EXPECT_EQ(rig.FullScreen(), row.shown);
        if (row.closedEarly) {
            rig.h.Advance(1.0);
            EXPECT_TRUE(rig.overlay().CloseFullScreen());
        }
        // Long enough for a watched ad to close by itself, and for a reward that comes on close to
        // arrive after an early one.
        rig.h.Advance(7.0);
        EXPECT_EQ(rig.FullScreen(), "");
        EXPECT_EQ(rewards, row.rewards);
        // The request is the one event expected whichever network answers, even when MAX stands in
        // for AdMob.
        EXPECT_EQ(rig.Events(), Both({"ADS_REWARDED_DoubleCoins"}));
    }
}

}  // namespace
}  // namespace ads_test
