#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "AdsRig.h"
#include "platform/sdk/admob/BannerView.h"

namespace ads_test {
namespace {

using Floor = AdMobAds::RequestFloorType;

// A well-formed AdMob unit of its own for each number.
std::string UnitNo(int n) {
    char text[64];
    std::snprintf(text, sizeof text, "ca-app-pub-0000000000000000/%010d", n);
    return text;
}

const char* const kWalkEnded = "All banner ad floors failed. Restarting from High.";

struct WalkRow {
    const char* format;
    std::array<std::string*, 3> units;  // High, Medium, Simple, as the remote values
    Floor AdMobAds::*counter;
    double spacing;  // real seconds between the requests of one walk
    int endLines;    // lines written when the walk ends
};

TEST(AdMobAdsFloors, NoFillWalksHighMediumSimpleThenStopsAtHigh) {
    const std::vector<WalkRow> rows = {
        {"standard banner",
         {&GlobalConstant::admobBannerHigh, &GlobalConstant::admobBannerMid,
          &GlobalConstant::admobBannerSimple},
         &AdMobAds::bannerAdRequestFloorType,
         1.0,
         1},
        {"interstitial",
         {&GlobalConstant::admobInterstitialHigh, &GlobalConstant::admobInterstitialMid,
          &GlobalConstant::admobInterstitialLow},
         &AdMobAds::interAdRequestFloorType,
         0.0,
         0},
        {"rewarded",
         {&GlobalConstant::admobRewardedHigh, &GlobalConstant::admobRewardedMid,
          &GlobalConstant::admobRewardedSimple},
         &AdMobAds::rewardedFlooringType,
         0.0,
         0},
        {"app open",
         {&GlobalConstant::admobAppOpenHigh, &GlobalConstant::admobAppOpenMid,
          &GlobalConstant::admobAppOpenLow},
         &AdMobAds::appOpenAdRequestFloorType,
         0.0,
         0},
    };
    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.format);
        // Only this format's units go without fill.
        AdsRig rig;
        GlobalConstant::UseAdBidding = true;
        int n = 0;
        for (const WalkRow& any : rows) {
            for (std::string* unit : any.units) *unit = UnitNo(++n);
        }
        for (std::string* unit : row.units) rig.sim().admob.units[*unit] = Answers(Kind::NoFill);
        rig.facade->Init();

        std::array<double, 3> firstAsked{-1.0, -1.0, -1.0};
        while (rig.h.engine().clock().unscaledTime() < 8.0) {
            rig.h.Step();
            for (std::size_t i = 0; i < 3; ++i) {
                if (firstAsked[i] < 0.0 && rig.AdMobRequests(*row.units[i]) > 0)
                    firstAsked[i] = rig.h.engine().clock().unscaledTime();
            }
        }
        for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(rig.AdMobRequests(*row.units[i]), 1) << i;
        for (std::size_t i = 1; i < 3; ++i) {
            EXPECT_GE(firstAsked[i] - firstAsked[i - 1], row.spacing - 1e-3) << i;
            EXPECT_LT(firstAsked[i] - firstAsked[i - 1], row.spacing + 0.1) << i;
        }
        EXPECT_EQ(rig.h.log().Count(engine::LogLevel::Info, kWalkEnded), row.endLines);
        EXPECT_EQ(rig.admob->*row.counter, Floor::High);
    }
}

TEST(AdMobAdsBanners, EachKindSitsWhereItBelongs) {
    AdsRig rig;
    rig.admob->bannerPosition = BannerPosition::Top;
    rig.Start();
    rig.admob->TopShowBanner();
    rig.admob->ShowRectBanner();
    rig.h.Step(2);
    namespace admob = engine::sdk::admob;
    ASSERT_NE(rig.admob->bannerView(), nullptr);
    EXPECT_EQ(rig.admob->bannerView()->position(), admob::AdPosition::Top);
    EXPECT_FALSE(rig.admob->bannerView()->visible());  // until the game shows it
    EXPECT_EQ(rig.admob->topBannerView()->position(), admob::AdPosition::Bottom);
    EXPECT_EQ(rig.admob->rectBannerView()->position(), admob::AdPosition::TopLeft);
    EXPECT_EQ(rig.admob->rectBannerView()->size(), admob::AdSize::MediumRectangle());
    EXPECT_TRUE(rig.admob->rectBannerView()->visible());  // shows as soon as it has loaded
    EXPECT_TRUE(rig.admob->rectBannerView()->loaded());
}

TEST(AdMobAdsBanners, AClickedBannerIsReplacedHiddenASecondAfterTheGameComesBack) {
    AdsRig rig;
    rig.Start();
    rig.facade->ShowBanner("MainMenu");
    rig.h.Step(2);
    ASSERT_TRUE(rig.admob->bannerView()->visible());
    const int clicked = rig.admob->bannerView()->overlayId();

    rig.overlay().ClickBanner(clicked);
    rig.h.Advance(2.5);  // the advertiser's page, then the game again
    EXPECT_EQ(rig.admob->bannerView()->overlayId(), clicked);
    rig.h.Advance(1.0);
    EXPECT_NE(rig.admob->bannerView()->overlayId(), clicked);
    EXPECT_FALSE(rig.admob->bannerView()->visible());
    EXPECT_EQ(rig.h.log().Count(engine::LogLevel::Info, "Banner ad recorded a click."), 1);
}

// Leaves the game for another application and comes back.
void ReturnFromAnotherApp(AdsRig& rig) {
    rig.h.engine().SetApplicationPaused(true);
    rig.h.Step();
    rig.h.engine().SetApplicationPaused(false);
    rig.h.Step(2);
}

TEST(AdMobAdsAppOpen, ShownOnReturnFromAnotherAppButNotAfterAnInterstitial) {
    AdsRig rig;
    rig.Start();
    rig.h.Advance(1.0);

    rig.facade->ShowInterstitial("RetryGame");
    rig.h.Step(2);
    EXPECT_EQ(rig.FullScreen(), "AdMob Interstitial");
    rig.h.Advance(7.0);  // closed: the game comes back to the foreground
    rig.h.Step(3);
    EXPECT_EQ(rig.FullScreen(), "");
    EXPECT_FALSE(AdMobAds::isInterstitialAdPresent);

    ReturnFromAnotherApp(rig);
    EXPECT_EQ(rig.FullScreen(), "AdMob App open");
    rig.h.Advance(7.0);
    ASSERT_EQ(rig.FullScreen(), "");

    // Used up: the next return asks for a fresh one, which the return after that shows.
    ReturnFromAnotherApp(rig);
    EXPECT_EQ(rig.FullScreen(), "");
    ReturnFromAnotherApp(rig);
    EXPECT_EQ(rig.FullScreen(), "AdMob App open");
}

TEST(AdMobAdsAppOpen, TheBannerComesBackOnlyIfTheGameAskedForItMeanwhile) {
    for (const bool askedMeanwhile : {false, true}) {
        SCOPED_TRACE(askedMeanwhile ? "asked while the ad was up" : "not asked");
        AdsRig rig;
        rig.Start();
        rig.h.Advance(1.0);
        rig.facade->ShowBanner("MainMenu");
        ASSERT_TRUE(rig.admob->bannerView()->visible());

        ReturnFromAnotherApp(rig);
        ASSERT_EQ(rig.FullScreen(), "AdMob App open");
        EXPECT_FALSE(rig.admob->bannerView()->visible());
        EXPECT_FALSE(rig.facade->_isBannerShowing);
        if (askedMeanwhile) rig.facade->ShowBanner("StoryModeStarted");
        rig.ClearEvents();
        rig.h.Advance(7.0);

        const bool shownAgain = rig.Events() == Both({"GD_SCREEN_appOpenedClosed"});
        EXPECT_EQ(shownAgain, askedMeanwhile);
        EXPECT_EQ(rig.admob->bannerView()->visible(), askedMeanwhile);
    }
}

TEST(AdMobAdsAppOpen, ExpiredAdIsReplacedInsteadOfShown) {
    // Minute-long frames: four hours pass in a few hundred frames.
    AdsRig rig(QuickSim(), 60.0);
    rig.Start();
    ASSERT_TRUE(rig.admob->IsAppOpenAdAvailable());
    const std::string unit = GlobalConstant::admobAppOpenLow;
    const int before = rig.AdMobRequests(unit);
    rig.h.Advance(4 * 3600.0);
    rig.sim().admob.fullScreen.autoCloseSeconds = 0;  // it stays up until closed

    ReturnFromAnotherApp(rig);
    EXPECT_EQ(rig.FullScreen(), "");
    EXPECT_EQ(rig.AdMobRequests(unit), before + 1);
    ReturnFromAnotherApp(rig);  // the fresh one
    EXPECT_EQ(rig.FullScreen(), "AdMob App open");
}

// When each format asked its network for an ad, by game seconds.
struct RequestWatch {
    const char* format;
    std::vector<double> times;
};

TEST(AdMobAdsNoFill, AnHourWithoutFillAsksEachFormatAtMostOncePerSecond) {
    AdsRig rig(QuickSim(Kind::NoFill, Kind::NoFill), 0.1);
    GlobalConstant::isMaxOn = true;
    rig.Start();
    rig.facade->ShowRectBanner("Tutorial");
    rig.admob->TopShowBanner();

    std::vector<RequestWatch> watches = {{"standard banner", {}},  {"top banner", {}},
                                         {"rectangle", {}},        {"interstitial", {}},
                                         {"rewarded", {}},         {"app open", {}},
                                         {"MAX interstitial", {}}, {"MAX rewarded", {}}};
    auto viewId = [](const engine::sdk::admob::BannerView* view) {
        return view != nullptr ? view->overlayId() : 0;
    };
    std::array<int, 8> last{};
    bool twiceInAFrame = false;
    auto sample = [&] {
        const std::array<int, 8> now = {viewId(rig.admob->bannerView()),
                                        viewId(rig.admob->topBannerView()),
                                        viewId(rig.admob->rectBannerView()),
                                        rig.AdMobRequests(GlobalConstant::admobInterstitialLow),
                                        rig.AdMobRequests(GlobalConstant::admobRewardedSimple),
                                        rig.AdMobRequests(GlobalConstant::admobAppOpenLow),
                                        rig.MaxRequests(GlobalConstant::InterstitialAdUnitId),
                                        rig.MaxRequests(GlobalConstant::RewardedAdUnitId)};
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] == last[i]) continue;
            // Request counts grow by one per request; a banner view is replaced per request.
            if (i >= 3 && now[i] - last[i] > 1) twiceInAFrame = true;
            watches[i].times.push_back(rig.h.engine().clock().time());
            last[i] = now[i];
        }
    };
    sample();
    while (rig.h.engine().clock().time() < 3600.0) {
        rig.h.Step();
        sample();
    }

    EXPECT_FALSE(twiceInAFrame);
    for (const RequestWatch& watch : watches) {
        SCOPED_TRACE(watch.format);
        for (std::size_t i = 1; i < watch.times.size(); ++i) {
            ASSERT_GE(watch.times[i] - watch.times[i - 1], 1.0 - 1e-3) << "request " << i;
        }
    }
    // The banner views' requests are the only ones on the shared banner unit.
    const std::size_t bannerViews =
        watches[0].times.size() + watches[1].times.size() + watches[2].times.size();
    EXPECT_EQ(static_cast<std::size_t>(rig.AdMobRequests(GlobalConstant::admobBannerSimple)),
              bannerViews);
    // The rectangle and the top banner keep trying, a second apart.
    EXPECT_GT(watches[2].times.size(), 3000u);
    EXPECT_GT(watches[1].times.size(), 3000u);
}

}  // namespace
// The SDK takes one load at a time per format: asking again while one is on its way (the
// game asks whenever a show finds nothing) sends no second request.
TEST(AdMobAdsLoads, OneLoadPerFormatIsInFlightAtATime) {
    auto sim = QuickSim();
    sim.admob.defaultUnit.outcomes = {AdOutcome{Kind::Fill, 3.0, ""}};
    AdsRig rig(std::move(sim));
    rig.Start();
    const std::string inter = GlobalConstant::admobInterstitialLow;
    const std::string rewarded = GlobalConstant::admobRewardedSimple;
    const std::string appOpen = GlobalConstant::admobAppOpenLow;
    for (int i = 0; i < 3; ++i) {
        rig.facade->ShowInterstitial("RetryGame");
        rig.admob->RequestAndLoadRewardedAd();
        rig.admob->RequestAndLoadAppOpenAd();
        rig.h.Step();
    }
    EXPECT_EQ(rig.AdMobRequests(inter), 1);
    EXPECT_EQ(rig.AdMobRequests(rewarded), 1);
    EXPECT_EQ(rig.AdMobRequests(appOpen), 1);
    rig.h.Advance(3.5);
    EXPECT_EQ(rig.FullScreen(), "");
    rig.facade->ShowInterstitial("RetryGame");
    rig.h.Step(2);
    EXPECT_EQ(rig.FullScreen(), "AdMob Interstitial");
}

// A rewarded ad that has been shown is used up: the next show checks first, says so, and
// lets MAX stand in, as the interstitial path does.
TEST(AdMobAdsRewarded, AUsedRewardedAdFallsBackToMaxAndSaysSo) {
    auto sim = QuickSim();
    AdsRig rig(std::move(sim));
    GlobalConstant::isMaxOn = true;
    AppLovinMax::builtInSdkKey = kSdkKey;
    rig.Start();
    rig.h.Advance(1.0);
    rig.admob->ShowRewardedAdmob(nullptr);
    rig.h.Step(2);
    ASSERT_EQ(rig.FullScreen(), "AdMob Rewarded");
    // The reload after the close takes long: meanwhile only the used ad is at hand.
    rig.sim().admob.defaultUnit.outcomes = {AdOutcome{Kind::Fill, 600.0, ""}};
    rig.h.Advance(40.0);
    ASSERT_EQ(rig.FullScreen(), "");
    rig.ClearEvents();
    rig.admob->ShowRewardedAdmob(nullptr);
    rig.h.Step(2);
    EXPECT_EQ(rig.FullScreen(), "AppLovin MAX Rewarded");
    EXPECT_TRUE(rig.h.log().Contains("Rewarded ad is not ready; trying AppLovin MAX."));
}

}  // namespace ads_test
