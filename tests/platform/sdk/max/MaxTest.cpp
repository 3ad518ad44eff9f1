/*
 * Drives the interstitial and rewarded calls of the ad SDK against a simulated service and checks
 * what a game would hear back. The fixture subscribes to the callbacks of both formats and writes
 * them into one ordered list, so a test can compare whole event sequences. A test starts the SDK,
 * requests an ad and then steps or advances the harness, because a load's result arrives with
 * engine time and not inside the call. The outcome of a load can be scripted per unit through the
 * simulator.
 */
#include "SdkFixture.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/sim/AdOverlay.h"

using namespace engine::sdk;
using namespace engine::sdk::max;

namespace {

// 80 + 6 = 86 characters. The start succeeds with this key and is refused for the short text "not
// a key".
const std::string kKey = std::string(80, 'k') + "-_0123";
const std::string kInter = "5f1c2a8b9d3e4f60";
const std::string kRewarded = "c0ffee1234abcd56";

class MaxTest : public sdk_test::SdkTest {
protected:
    void SetUp() override {
        Install();
        MaxSdkCallbacks::OnSdkInitializedEvent() +=
            [this](const SdkConfiguration& c) { config = c; };
        // Both formats write the same wording into the same list, so an entry shows the unit and
        // the event but not which format raised it.
        for (auto* cb : {&MaxSdkCallbacks::Interstitial(), &MaxSdkCallbacks::Rewarded()}) {
            cb->OnAdLoadedEvent +=
                [this](const std::string& u, const AdInfo&) { Note("loaded", u); };
            cb->OnAdLoadFailedEvent += [this](const std::string& u, const ErrorInfo& e) {
                Note("load failed " + std::to_string(e.code), u);
            };
            cb->OnAdDisplayFailedEvent +=
                [this](const std::string& u, const ErrorInfo& e, const AdInfo&) {
                    Note("display failed " + std::to_string(e.code), u);
                };
            cb->OnAdDisplayedEvent +=
                [this](const std::string& u, const AdInfo&) { Note("displayed", u); };
            cb->OnAdHiddenEvent +=
                [this](const std::string& u, const AdInfo&) { Note("hidden", u); };
            cb->OnAdRevenuePaidEvent += [this](const std::string& u, const AdInfo& info) {
                Note("revenue", u);
                revenue.push_back(info);
            };
        }
        MaxSdkCallbacks::Rewarded().OnAdReceivedRewardEvent +=
            [this](const std::string& u, const Reward& r, const AdInfo&) {
                Note("reward " + r.ToString(), u);
            };
    }
    void Note(const std::string& what, const std::string& unit) {
        events.push_back(unit + " " + what);
    }
    // After the one step the initialized event has arrived, so config can be read as soon as this
    // returns. Each such event overwrites the config of the one before.
    void Start(const std::string& key = kKey) {
        MaxSdk::SetSdkKey(key);
        MaxSdk::InitializeSdk();
        h.Step();
    }

    std::optional<SdkConfiguration> config;
    std::vector<std::string> events;
    std::vector<AdInfo> revenue;
};

TEST_F(MaxTest, AnInterstitialIsLoadedShownOnceAndReportsItsRevenue) {
    Start();
    ASSERT_TRUE(config.has_value());
    EXPECT_TRUE(config->isSuccessfullyInitialized);
    MaxSdk::LoadInterstitial(kInter);
    MaxSdk::LoadInterstitial(kInter);  // ignored while loading
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(kInter));
    h.Step();
    EXPECT_TRUE(MaxSdk::IsInterstitialReady(kInter));
    MaxSdk::ShowInterstitial(kInter);
    EXPECT_FALSE(MaxSdk::IsInterstitialReady(kInter)) << "used up by the show";
    // The ad is already used up, so this second show fails with -24. The failure lands between the
    // first ad's revenue and its hidden event, and it adds no second revenue entry.
    MaxSdk::ShowInterstitial(kInter);
    h.Step();
    EXPECT_TRUE(h.engine().applicationPaused());
    EXPECT_EQ(host->overlay().fullScreen()->label, "Test Ad - AppLovin MAX Interstitial");
    // The test ad closes by itself within 6.1 seconds, which also lets the application run again.
    h.Advance(6.1);
    EXPECT_FALSE(h.engine().applicationPaused());
    EXPECT_EQ(events, (std::vector<std::string>{kInter + " loaded", kInter + " displayed",
                                                kInter + " revenue", kInter + " display failed -24",
                                                kInter + " hidden"}));
    ASSERT_EQ(revenue.size(), 1u);
    EXPECT_DOUBLE_EQ(revenue[0].revenue, 0.0015);
    EXPECT_EQ(revenue[0].networkName, "AppLovin");
    EXPECT_EQ(revenue[0].adUnitIdentifier, kInter);
    EXPECT_EQ(revenue[0].adFormat, "INTER");
    EXPECT_EQ(MaxSdk::IsInterstitialReady(kInter), false);
}

TEST_F(MaxTest, ARewardedAdGrantsItsRewardAtTheEnd) {
    Start();
    MaxSdk::LoadRewardedAd(kRewarded);
    h.Step();
    MaxSdk::ShowRewardedAd(kRewarded);
    // Four seconds in, the reward must not be there yet. By seven seconds in total it has been
    // granted, ahead of the hidden event.
    h.Advance(4.0);
    EXPECT_EQ(std::count(events.begin(), events.end(), kRewarded + " reward Reward: 1 coins"), 0);
    h.Advance(3.0);
    EXPECT_EQ(events, (std::vector<std::string>{
                          kRewarded + " loaded", kRewarded + " displayed", kRewarded + " revenue",
                          kRewarded + " reward Reward: 1 coins", kRewarded + " hidden"}));
}

TEST_F(MaxTest, LoadsFailByTheScriptAndBeforeAGoodStart) {
    // The four loads of this test fail for different reasons, and the expected list has them in
    // call order: before the start -5201, scripted no fill 204, scripted error -1000, malformed id
    // -5001.
    MaxSdk::LoadInterstitial(kInter);  // before the start
    h.Step();
    Start("not a key");
    EXPECT_FALSE(config->isSuccessfullyInitialized);
    // A refused key must not be copied into the log.
    EXPECT_FALSE(h.log().Contains("not a key"));
    Start();
    // Each load of the unit takes the next outcome, so the first gets NoFill and the second Error.
    sim().max.units[kInter].outcomes = {{AdOutcome::Kind::NoFill, 0, ""},
                                        {AdOutcome::Kind::Error, 0, ""}};
    MaxSdk::LoadInterstitial(kInter);
    h.Step();
    MaxSdk::LoadInterstitial(kInter);
    h.Step();
    // Sixteen characters like the other ids, so the characters are wrong and not the length.
    MaxSdk::LoadInterstitial("not-hex-digits!!");
    h.Step();
    EXPECT_EQ(events, (std::vector<std::string>{
                          kInter + " load failed -5201", kInter + " load failed 204",
                          kInter + " load failed -1000", "not-hex-digits!! load failed -5001"}));
}

// A unit serves one format: its interstitial and a rewarded request under the same id never
// share an ad, and the request of the other format fails with the service's error.
TEST_F(MaxTest, AUnitServesOneFormatAndTheOtherFormatsLoadFails) {
    Start();
    MaxSdk::LoadInterstitial(kInter);
    h.Step();
    MaxSdk::LoadRewardedAd(kInter);
    h.Step();
    EXPECT_EQ(events,
              (std::vector<std::string>{kInter + " loaded", kInter + " load failed -5001"}));
    EXPECT_TRUE(MaxSdk::IsInterstitialReady(kInter));
    EXPECT_FALSE(MaxSdk::IsRewardedAdReady(kInter));
    // Leaves just the events of the show below for the comparison.
    events.clear();
    MaxSdk::ShowRewardedAd(kInter);
    // Longer than the seven seconds within which a rewarded ad runs to its end, so an ad shown by
    // mistake would have left its events in the list.
    h.Advance(10.0);
    EXPECT_EQ(events, std::vector<std::string>{kInter + " display failed -24"});
    EXPECT_TRUE(MaxSdk::IsInterstitialReady(kInter)) << "the interstitial is still there";
}

}  // namespace
