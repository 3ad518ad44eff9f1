#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AdsRig.h"

namespace ads_test {
namespace {

int LinesStartingWith(testing_support::Harness& h, const std::string& prefix) {
    int count = 0;
    for (const engine::LogLine& line : h.log().lines()) count += line.text.rfind(prefix, 0) == 0;
    return count;
}

TEST(AppLovinMaxBackOff, FailedLoadsWaitDoublingGameSecondsUpToAMinuteAndAHalf) {
    AdsRig rig(QuickSim(Kind::Fill, Kind::NoFill), 1.0 / 30.0);
    GlobalConstant::isMaxOn = true;
    rig.facade->Init();
    const std::string unit = GlobalConstant::InterstitialAdUnitId;

    std::vector<double> asked;  // game seconds of each load
    int seen = 0;
    bool stoodStill = false;
    while (asked.size() < 8 && rig.h.engine().clock().unscaledTime() < 600.0) {
        rig.h.Step();
        if (rig.MaxRequests(unit) == seen) continue;
        seen = rig.MaxRequests(unit);
        asked.push_back(rig.h.engine().clock().time());
        if (seen == 3 && !stoodStill) {
            // A paused game holds the retry however long it stays paused.
            rig.h.SetTimeScale(0.0f);
            rig.h.Advance(30.0);
            stoodStill = rig.MaxRequests(unit) == seen;
            rig.h.SetTimeScale(1.0f);
        }
    }
    EXPECT_TRUE(stoodStill);
    const std::vector<double> waits = {2, 4, 8, 16, 32, 64, 64};
    ASSERT_EQ(asked.size(), waits.size() + 1);
    for (std::size_t i = 0; i < waits.size(); ++i) {
        EXPECT_NEAR(asked[i + 1] - asked[i], waits[i], 0.1) << "after failure " << i + 1;
    }
}

TEST(AppLovinMaxBackOff, ASuccessStartsTheCountAgain) {
    auto sim = QuickSim(Kind::Fill, Kind::NoFill);
    sim.max.defaultUnit.outcomes = {{Kind::NoFill, 0.0, ""},
                                    {Kind::NoFill, 0.0, ""},
                                    {Kind::Fill, 0.0, ""},
                                    {Kind::NoFill, 0.0, ""}};
    AdsRig rig(sim, 1.0 / 30.0);
    GlobalConstant::isMaxOn = true;
    rig.Start();
    const std::string unit = GlobalConstant::InterstitialAdUnitId;
    rig.h.Advance(7.0);  // failed, 2 s, failed, 4 s, filled
    ASSERT_EQ(rig.MaxRequests(unit), 3);
    rig.max->ShowInterstitial();
    // Shown and dismissed: the reload fails.
    for (int frame = 0; frame < 30 * 10 && rig.MaxRequests(unit) < 4; ++frame) rig.h.Step();
    ASSERT_EQ(rig.MaxRequests(unit), 4);
    rig.h.Advance(1.8);
    EXPECT_EQ(rig.MaxRequests(unit), 4);
    rig.h.Advance(0.4);
    EXPECT_EQ(rig.MaxRequests(unit), 5);  // 2 s again, not 8
}

TEST(AppLovinMaxBackOff, RequestsWhileTheGameStandsStillLeaveOneRetryWaiting) {
    AdsRig rig(QuickSim(Kind::NoFill, Kind::NoFill), 1.0 / 30.0);
    GlobalConstant::isMaxOn = true;
    rig.Start();
    rig.h.Advance(1.0);  // the first loads failed; a retry waits for each kind of ad
    const engine::RoutineScheduler& waits = rig.h.engine().routines();
    constexpr int kOnePerKind = 2;  // interstitial and rewarded
    ASSERT_EQ(waits.pendingInvokeCount(), kOnePerKind);
    // A panel stops the time; every interstitial asked for meanwhile asks MAX for a load,
    // which fails in real time.
    rig.h.SetTimeScale(0.0f);
    for (int i = 0; i < 20; ++i) {
        rig.facade->ShowInterstitial("RetryGame");
        rig.h.Advance(1.5);
    }
    EXPECT_EQ(waits.pendingInvokeCount(), kOnePerKind);
    // When the game goes on, the back-off goes on from the count the failures reached.
    const int asked = rig.MaxRequests(GlobalConstant::InterstitialAdUnitId);
    rig.h.SetTimeScale(1.0f);
    rig.h.Advance(63.0);
    EXPECT_EQ(rig.MaxRequests(GlobalConstant::InterstitialAdUnitId), asked);
    rig.h.Advance(2.0);
    EXPECT_EQ(rig.MaxRequests(GlobalConstant::InterstitialAdUnitId), asked + 1);
    EXPECT_EQ(waits.pendingInvokeCount(), kOnePerKind);
}

TEST(AppLovinMaxRevenue, OneReportPerPaidImpressionHoweverOftenInterstitialsAreAsked) {
    AdsRig rig(QuickSim(Kind::NoFill, Kind::Fill));
    GlobalConstant::isMaxOn = true;
    rig.Start();
    rig.h.Advance(1.0);

    for (int round = 0; round < 2; ++round) {
        // A burst of requests: each one registers the MAX handlers again, if it could.
        for (int i = 0; i < 5; ++i) rig.facade->ShowInterstitial("RestartScene");
        rig.h.Advance(7.0);
    }
    EXPECT_EQ(rig.FirebaseEvents("ADS_INTER_Max_Inter_Shown"), 2);
    EXPECT_EQ(rig.FirebaseEvents("paid_ad_impression"), 2);
    EXPECT_EQ(LinesStartingWith(rig.h, "EnterMax"), 2);
    EXPECT_EQ(rig.h.log().Count(engine::LogLevel::Info, "Interstitial dismissed"), 2);
}

TEST(AppLovinMaxStart, MaxSwitchedOffNeverStartsTheSdk) {
    AdsRig rig;
    rig.Start();
    rig.h.Advance(1.0);
    EXPECT_FALSE(engine::sdk::max::MaxSdk::IsInitialized());
    rig.max->ShowInterstitial();
    EXPECT_EQ(rig.Events().back(), "GA_ADS_INTER_Max_Inter_Failed");
}

}  // namespace
}  // namespace ads_test
