/*
 * Takes simulated AdMob ads through their life on a headless engine: start-up, loading, showing,
 * payment, closing, expiry and destruction. Handlers write what they receive into a trace or a
 * list of names, and the tests step the engine before reading it, because answers come on a later
 * frame than the call. The host's overlay plays the part of the screen and the player: tests look
 * there for what is shown, and click or close it. Tests on the shared fixture begin with the SDK
 * started, while the start-up test builds its own engine so that it can ask too early.
 */
#include "SdkFixture.h"
#include "platform/sdk/admob/BannerView.h"
#include "platform/sdk/admob/FullScreenAds.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/sim/AdOverlay.h"

using namespace engine::sdk;
using namespace engine::sdk::admob;

namespace {

// These are Google's public sample units, one for each format. A made-up ID may be refused before
// any scripted outcome is used, as the load test shows with ca-app-pub-123/456.
const std::string kInterstitial = "ca-app-pub-3940256099942544/1033173712";
const std::string kRewarded = "ca-app-pub-3940256099942544/5224354917";
const std::string kAppOpen = "ca-app-pub-3940256099942544/9257395921";
const std::string kBanner = "ca-app-pub-3940256099942544/6300978111";

// What one full-screen ad reported, in order.
struct Trace {
    // Holds the name of each event in order, while the lists below keep what the events carried.
    // Rewards are not filled by Watch, since they arrive through the callback given to Show.
    std::vector<std::string> events;
    std::vector<AdError> failures;
    std::vector<Reward> rewards;
    std::vector<AdValue> paid;
};

// Records the ad's events into the trace. The handlers keep a reference to it, so the engine must
// not be stepped after the trace is gone while the ad can still report.
void Watch(FullScreenAd& ad, Trace& trace) {
    ad.OnAdFullScreenContentOpened += [&] { trace.events.push_back("opened"); };
    ad.OnAdImpressionRecorded += [&] { trace.events.push_back("impression"); };
    ad.OnAdPaid += [&](const AdValue& v) {
        trace.events.push_back("paid");
        trace.paid.push_back(v);
    };
    ad.OnAdClicked += [&] { trace.events.push_back("clicked"); };
    ad.OnAdFullScreenContentClosed += [&] { trace.events.push_back("closed"); };
    ad.OnAdFullScreenContentFailed += [&](const AdError& e) {
        trace.events.push_back("failed");
        trace.failures.push_back(e);
    };
}

// The members are public because the loaders in the format table are plain lambdas outside the
// class and call LoadNow on the test.
class AdMobTest : public sdk_test::SdkTest {
public:
    // Ads load once the SDK has started, as in the game.
    void SetUp() override {
        Install();
        MobileAds::Initialize(nullptr);
        // Start-up has latency 0 but still completes on a frame. Without this step the first load
        // would be answered with an internal error.
        h.Step();
    }

    // Loads an ad of the given format and returns it, or null when the load fails. The unit's
    // latency has to be 0: a single frame is stepped, and the callback writes to a local variable
    // that no longer exists once this returns.
    template <class Ad>
    std::unique_ptr<Ad> LoadNow(const std::string& unit) {
        std::unique_ptr<Ad> loaded;
        Ad::Load(unit, AdRequest{}, [&](std::unique_ptr<Ad> ad, std::optional<LoadAdError>) {
            loaded = std::move(ad);
        });
        h.Step();
        return loaded;
    }
};

// One format of full-screen ad, loaded and shown the same way.
struct Format {
    const char* name;
    std::function<std::unique_ptr<FullScreenAd>(AdMobTest&)> load;
    // Casts the ad back to its concrete type, so it may be given only an ad that came from the
    // same row's load.
    std::function<void(FullScreenAd&, Trace&)> show;
};

// Runs one ad of each format through three calls to Show: the first opens it, the second comes
// while it covers the game and the third after it has closed. The last two must fail without
// opening the ad again.
TEST_F(AdMobTest, AFullScreenAdIsUsedOnceAndPausesTheGameWhileItCoversIt) {
    const std::vector<Format> formats = {
        {"Interstitial",
         [](AdMobTest& t) -> std::unique_ptr<FullScreenAd> {
             return t.LoadNow<InterstitialAd>(kInterstitial);
         },
         [](FullScreenAd& ad, Trace&) { static_cast<InterstitialAd&>(ad).Show(); }},
        {"Rewarded",
         [](AdMobTest& t) -> std::unique_ptr<FullScreenAd> {
             return t.LoadNow<RewardedAd>(kRewarded);
         },
         [](FullScreenAd& ad, Trace& trace) {
             // The reward comes seconds after this lambda has returned, so the callback has to
             // refer to the test's own trace, which is still alive then.
             static_cast<RewardedAd&>(ad).Show(
                 [&](const Reward& r) { trace.rewards.push_back(r); });
         }},
        {"App open",
         [](AdMobTest& t) -> std::unique_ptr<FullScreenAd> {
             return t.LoadNow<AppOpenAd>(kAppOpen);
         },
         [](FullScreenAd& ad, Trace&) { static_cast<AppOpenAd&>(ad).Show(); }},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.name);
        std::unique_ptr<FullScreenAd> ad = f.load(*this);
        ASSERT_NE(ad, nullptr);
        Trace trace;
        Watch(*ad, trace);
        EXPECT_TRUE(ad->CanShowAd());
        f.show(*ad, trace);
        // The ad counts as used within the call itself, while the pause, the overlay and the
        // events wait for the next frame. A caller cannot start the same ad twice in one frame.
        EXPECT_FALSE(ad->CanShowAd());
        EXPECT_FALSE(h.engine().applicationPaused()) << "nothing happens inside the call";
        h.Step();
        EXPECT_TRUE(h.engine().applicationPaused());
        ASSERT_TRUE(host->overlay().fullScreen().has_value());
        EXPECT_EQ(host->overlay().fullScreen()->label, std::string("Test Ad - AdMob ") + f.name);
        EXPECT_EQ(trace.events, (std::vector<std::string>{"opened", "impression", "paid"}));

        f.show(*ad, trace);  // again while it shows
        h.Step();
        // The refusal reaches the ad's failure event on the next frame and leaves the ad on the
        // screen alone, which goes on to close normally below.
        ASSERT_EQ(trace.failures.size(), 1u);
        EXPECT_EQ(trace.failures[0].code, kAdReused);
        EXPECT_EQ(trace.failures[0].message, "The ad has already been shown.");

        h.Advance(6.1);  // the headless player's ad closes itself
        EXPECT_FALSE(h.engine().applicationPaused());
        EXPECT_FALSE(host->overlay().fullScreen().has_value());
        EXPECT_EQ(trace.events.back(), "closed");
        f.show(*ad, trace);  // and after it closed
        h.Step();
        EXPECT_EQ(trace.failures.size(), 2u);
        EXPECT_EQ(trace.paid.at(0).value, 1500);
        EXPECT_EQ(trace.paid.at(0).currencyCode, "USD");
        // After three calls to Show there is still a single reward, and the other formats give
        // none. The name is made a string so that the texts are compared and not the pointers.
        EXPECT_EQ(trace.rewards.size(), std::string(f.name) == "Rewarded" ? 1u : 0u);
    }
}

TEST_F(AdMobTest, TheCloseButtonComesAfterAWhileAndARewardOnlyAtTheEndOfTheVideo) {
    // With 0 the ad does not close by itself, so it stays until CloseFullScreen is accepted.
    sim().admob.fullScreen.autoCloseSeconds = 0;  // a player closes it
    auto interstitial = LoadNow<InterstitialAd>(kInterstitial);
    Trace trace;
    Watch(*interstitial, trace);
    interstitial->Show();
    h.Advance(4.0);
    ASSERT_TRUE(host->overlay().fullScreen().has_value());
    EXPECT_FALSE(host->overlay().fullScreen()->closeButton);
    // At 4.0 seconds the close button is not there yet and closing is refused. At 4.0 + 1.1 = 5.1
    // seconds both work, so the button appears somewhere between the two.
    EXPECT_FALSE(host->overlay().CloseFullScreen());
    // A click is allowed before the button appears and does not close the ad; it is recorded
    // between the payment and the closing.
    host->overlay().ClickFullScreen();
    h.Advance(1.1);
    EXPECT_TRUE(host->overlay().fullScreen()->closeButton);
    EXPECT_TRUE(host->overlay().CloseFullScreen());
    h.Step();
    EXPECT_EQ(trace.events,
              (std::vector<std::string>{"opened", "impression", "paid", "clicked", "closed"}));

    // A rewarded ad may be skipped at once, but then it grants nothing.
    for (double watch : {2.0, 5.1}) {
        auto rewarded = LoadNow<RewardedAd>(kRewarded);
        std::vector<Reward> rewards;
        rewarded->Show([&](const Reward& r) { rewards.push_back(r); });
        h.Advance(watch);
        // Closing works here after 2.0 seconds, where the interstitial above still refused at 4.0.
        EXPECT_TRUE(host->overlay().CloseFullScreen());
        h.Step();
        // Closed at 2.0 seconds the video grants nothing; at 5.1 it has passed its end and grants
        // one reward.
        ASSERT_EQ(rewards.size(), watch > 5.0 ? 1u : 0u) << watch;
        if (!rewards.empty()) {
            EXPECT_EQ(rewards[0].type, "Reward");
            EXPECT_DOUBLE_EQ(rewards[0].amount, 10.0);
        }
    }
}

TEST_F(AdMobTest, LoadsAnswerWithTheScriptedOutcomesOfTheirUnit) {
    // Gives this unit a script of its own in place of the default. No load has used the unit yet
    // in this test, so the first request below takes the first outcome.
    sim().admob.units[kInterstitial].outcomes = {{AdOutcome::Kind::NoFill, 0, ""},
                                                 {AdOutcome::Kind::Error, 0, "Timeout."},
                                                 {AdOutcome::Kind::Fill, 0, ""}};
    struct Expect {
        std::string unit;
        bool filled;
        int code;
        std::string message;
    };
    // The order of the rows matters, because each request for the interstitial unit moves its
    // script on by one: no fill, error, fill, and then fill again. A scripted error keeps its
    // message and is reported with the network error code.
    const std::vector<Expect> expected = {
        {kInterstitial, false, kNoFill, "No fill."},
        {kInterstitial, false, kNetworkError, "Timeout."},
        {kInterstitial, true, 0, ""},
        {kInterstitial, true, 0, ""},  // the last outcome repeats
        {"ca-app-pub-123/456", false, kInvalidRequest, "Invalid ad unit ID: 'ca-app-pub-123/456'."},
    };
    for (const Expect& e : expected) {
        // Starts empty so that a callback that never ran can be told from one that ran without an
        // ad.
        std::optional<bool> filled;
        std::optional<LoadAdError> error;
        InterstitialAd::Load(
            e.unit, {}, [&](std::unique_ptr<InterstitialAd> ad, std::optional<LoadAdError> err) {
                // The ad is owned by the callback's parameter and is destroyed when the callback
                // ends; this test needs just the fact that it came.
                filled = ad != nullptr;
                error = err;
            });
        h.Step();
        ASSERT_TRUE(filled.has_value());
        EXPECT_EQ(*filled, e.filled);
        if (!e.filled) {
            ASSERT_TRUE(error.has_value());
            EXPECT_EQ(error->code, e.code);
            EXPECT_EQ(error->message, e.message);
        }
    }
}

TEST_F(AdMobTest, BannersShowAtTheirPositionsAndPayOnceWhenSeen) {
    struct Case {
        AdSize size;
        AdPosition position;
    };
    const std::vector<Case> cases = {{AdSize::Banner(), AdPosition::Bottom},
                                     {AdSize::MediumRectangle(), AdPosition::TopLeft},
                                     {AdSize::AnchoredAdaptive(360), AdPosition::Center}};
    EXPECT_EQ(AdSize::AnchoredAdaptive(360).height, 56);
    EXPECT_EQ(AdSize::AnchoredAdaptive(1000).height, 90);
    for (const Case& c : cases) {
        // The view lives for one round of the loop. It has to be destroyed before the next is
        // made, or the overlay would hold two banners and the count below would fail.
        BannerView view(kBanner, c.size, c.position);
        std::vector<std::string> events;
        view.OnBannerAdLoaded += [&] { events.push_back("loaded"); };
        view.OnAdImpressionRecorded += [&] { events.push_back("impression"); };
        view.OnAdPaid += [&](const AdValue&) { events.push_back("paid"); };
        view.LoadAd({});
        // Hidden before the answer arrives, so the banner finishes loading out of sight. Its
        // impression and payment are held back until Show.
        view.Hide();
        h.Step();
        auto banners = host->overlay().banners();
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].size, c.size);
        EXPECT_EQ(banners[0].position, c.position);
        EXPECT_TRUE(banners[0].loaded);
        EXPECT_FALSE(banners[0].visible);
        EXPECT_EQ(events, (std::vector<std::string>{"loaded"})) << "a hidden banner is not seen";
        view.Show();
        // The second call must change nothing. Two frames are stepped afterwards, so that a
        // repeated impression or payment would have time to turn up in the list.
        view.Show();
        h.Step(2);
        // Asks the overlay again, because the earlier variable is a copy taken while the banner
        // was hidden.
        EXPECT_TRUE(host->overlay().banners()[0].visible);
        EXPECT_EQ(events, (std::vector<std::string>{"loaded", "impression", "paid"}));
        view.Destroy();
        EXPECT_TRUE(host->overlay().banners().empty());
    }
}

TEST_F(AdMobTest, AClickedBannerOpensTheAdvertisersPageAndTheGameComesBack) {
    BannerView view(kBanner, AdSize::Banner(), AdPosition::Top);
    std::vector<std::string> events;
    view.OnAdClicked += [&] { events.push_back("clicked"); };
    view.OnAdFullScreenContentOpened += [&] { events.push_back("opened"); };
    view.OnAdFullScreenContentClosed += [&] { events.push_back("closed"); };
    view.LoadAd({});
    h.Step();
    // The overlay finds the clicked banner by the ID that the view carries.
    host->overlay().ClickBanner(view.overlayId());
    h.Step();
    EXPECT_TRUE(h.engine().applicationPaused());
    // The page is open one frame after the click and gone 2.1 seconds later, when the game is no
    // longer paused. The banner itself is never closed by this.
    h.Advance(2.1);
    EXPECT_FALSE(h.engine().applicationPaused());
    EXPECT_EQ(events, (std::vector<std::string>{"clicked", "opened", "closed"}));
}

TEST_F(AdMobTest, ADestroyedAdIsSilentEvenWhenItsAnswerWasOnTheWay) {
    int loaded = 0;
    {
        BannerView view(kBanner, AdSize::Banner(), AdPosition::Bottom);
        view.OnBannerAdLoaded += [&] { ++loaded; };
        // The block ends before any frame is stepped, so the view is destroyed with its answer
        // still pending. The handler must not run afterwards.
        view.LoadAd({});
    }
    auto ad = LoadNow<InterstitialAd>(kInterstitial);
    Trace trace;
    Watch(*ad, trace);
    ad->Show();
    // Destroyed in the same frame as Show, before even the opened event could be delivered.
    ad->Destroy();
    // Seven seconds are longer than the 6.1 after which an ad left alone has closed in the first
    // test, so a pause left behind would show here.
    h.Advance(7.0);
    EXPECT_EQ(loaded, 0);
    EXPECT_TRUE(trace.events.empty());
    EXPECT_FALSE(h.engine().applicationPaused()) << "the screen still closes";
}

TEST_F(AdMobTest, InitializationAndTheInspectorReportBack) {
    std::optional<InitializationStatus> status;
    // The fixture has already started the SDK, so this also checks that a repeated start still
    // answers its callback.
    MobileAds::Initialize([&](const InitializationStatus& s) { status = s; });
    // The outer optional tells whether the callback ran and the inner one holds its error. A value
    // outside with nothing inside therefore means that the inspector closed without an error.
    std::optional<std::optional<AdError>> inspector;
    MobileAds::OpenAdInspector([&](const std::optional<AdError>& e) { inspector = e; });
    EXPECT_FALSE(status.has_value());
    h.Advance(0.5);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->adapters.empty());
    ASSERT_TRUE(inspector.has_value());
    EXPECT_FALSE(inspector->has_value());
}

// The SDK takes no request before its start-up has completed; such a request uses up no
// scripted answer.
TEST(AdMobStartTest, LoadsBeforeInitializationCompletesFail) {
    // Declared before the harness so that the folder is removed after the engine is gone.
    sdk_test::TempDir dir;
    testing_support::Harness h;
    auto config = sdk_test::QuickConfig();
    config.dataDir = dir.path();
    config.sim.admob.initLatency = 0.5;
    SdkHost& host = InstallSdk(h.engine(), std::move(config));
    std::vector<std::optional<LoadAdError>> answers;
    auto load = [&] {
        InterstitialAd::Load(kInterstitial, AdRequest{},
                             [&](std::unique_ptr<InterstitialAd>, std::optional<LoadAdError> e) {
                                 answers.push_back(e);
                             });
    };
    // One request goes out before Initialize and the next after it, but inside the 0.5 seconds
    // that start-up takes. Both must fail in the same way, since calling Initialize is not enough.
    load();
    MobileAds::Initialize(nullptr);
    load();
    h.Step();
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(answer->code, kInternalError);
    }
    // Refused loads are not counted as requests, so the unit's script still stands at its first
    // outcome.
    EXPECT_EQ(host.admob().requests(kInterstitial), 0);
    // Passes the 0.5 seconds of start-up, after which the same call succeeds.
    h.Advance(0.6);
    load();
    h.Step();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_FALSE(answers[2].has_value());
}

// An app-open ad is good for four hours after it loaded, then it can no longer be shown.
TEST_F(AdMobTest, AnAppOpenAdExpiresFourHoursAfterItLoaded) {
    auto ad = LoadNow<AppOpenAd>(kAppOpen);
    ASSERT_TRUE(ad);
    Trace trace;
    Watch(*ad, trace);
    h.engine().clock().SetManualFrameTime(600.0);  // ten minutes a frame
    // 23 frames of 600 seconds are 13800 seconds, or 3 hours 50 minutes. One more makes 14400,
    // exactly four hours, and at that point the ad already counts as expired.
    h.Step(23);
    EXPECT_TRUE(ad->CanShowAd()) << "3 hours 50 minutes";
    h.Step(1);
    EXPECT_FALSE(ad->CanShowAd()) << "4 hours";
    // Goes back to short frames, so that the steps after Show do not each jump ten minutes.
    h.engine().clock().SetManualFrameTime(1.0 / 90.0);
    ad->Show();
    h.Step(2);
    ASSERT_EQ(trace.failures.size(), 1u);
    EXPECT_EQ(trace.failures[0].message, "The app open ad has expired.");
    // The failure is the sole event: an expired ad never opens, so it records no impression and no
    // payment.
    EXPECT_EQ(trace.events, std::vector<std::string>{"failed"});
}

}  // namespace
