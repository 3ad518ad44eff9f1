/*
 * Checks when the SDK services answer a request: on a later frame, never from within the call
 * itself. The first test runs a table of requests, each wrapped to take the same plain callback,
 * and compares the frame of asking with the frame of answering. The second chains one request from
 * the completion of another under a set latency. Time moves only when a test steps or advances the
 * harness, so frame numbers can be compared exactly or within one frame.
 */
#include <functional>

#include "SdkFixture.h"
#include "platform/core/Time.h"
#include "platform/sdk/admob/FullScreenAds.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/firebase/Firebase.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/ump/ConsentInformation.h"

using namespace engine::sdk;

namespace {

class CallbackTest : public sdk_test::SdkTest {
protected:
    void SetUp() override { Install(); }
};

// One request to a service; it calls `answered` from its completion.
struct Ask {
    const char* label;
    std::function<void(std::function<void()> answered)> call;
};

// The load entries capture by value because their lambdas outlive this function and its local
// `unit`.
std::vector<Ask> Asks() {
    using namespace engine::sdk::firebase;
    using namespace engine::sdk::admob;
    const std::string unit = "ca-app-pub-3940256099942544/1033173712";
    return {
        {"ads start-up",
         [](auto answered) {
             MobileAds::Initialize([=](const InitializationStatus&) { answered(); });
         }},
        {"interstitial load",
         [=](auto answered) {
             InterstitialAd::Load(unit, {},
                                  [=](std::unique_ptr<InterstitialAd>, auto) { answered(); });
         }},
        {"rewarded load",
         [=](auto answered) {
             RewardedAd::Load(unit, {}, [=](std::unique_ptr<RewardedAd>, auto) { answered(); });
         }},
        {"app-open load",
         [=](auto answered) {
             AppOpenAd::Load(unit, {}, [=](std::unique_ptr<AppOpenAd>, auto) { answered(); });
         }},
        {"MAX start-up",
         [](auto answered) {
             auto& event = max::MaxSdkCallbacks::OnSdkInitializedEvent();
             // Handlers are added to the event, so it is emptied first to leave this one alone,
             // and subscribed before the start-up that raises it.
             event.Clear();
             event += [=](const max::SdkConfiguration&) { answered(); };
             max::MaxSdk::InitializeSdk();
         }},
        {"consent update",
         [](auto answered) { ump::ConsentInformation::Update({}, [=](auto) { answered(); }); }},
        {"consent form",
         [](auto answered) {
             ump::ConsentForm::LoadAndShowConsentFormIfRequired([=](auto) { answered(); });
         }},
        {"dependency check",
         [](auto answered) {
             FirebaseApp::CheckAndFixDependenciesAsync([=](DependencyStatus) { answered(); });
         }},
        {"remote defaults",
         [](auto answered) {
             RemoteConfig::DefaultInstance().SetDefaultsAsync({}, [=](TaskState) { answered(); });
         }},
        {"remote fetch",
         [](auto answered) {
             RemoteConfig::DefaultInstance().FetchAsync(0.0, [=](TaskState) { answered(); });
         }},
        {"remote activate",
         [](auto answered) {
             RemoteConfig::DefaultInstance().ActivateAsync([=](TaskState, bool) { answered(); });
         }},
    };
}

TEST_F(CallbackTest, AnswersArriveOnALaterFrameNeverInsideTheCall) {
    h.Step();
    for (const Ask& ask : Asks()) {
        SCOPED_TRACE(ask.label);
        // Asked from inside a frame (as game code asks) and with the game time stopped: a
        // zero latency still waits for the next frame, and time scale 0 holds nothing back.
        h.SetTimeScale(0.0f);
        // No frame has the number -1, so a value still at -1 after the call proves that the
        // callback has not run.
        std::int64_t askedIn = -1;
        std::int64_t answeredIn = -1;
        // The callback writes to a local of this loop pass, so the answer has to arrive in the
        // single step below.
        ask.call([&] { answeredIn = engine::Time::frameCount(); });
        askedIn = engine::Time::frameCount();
        EXPECT_EQ(answeredIn, -1);
        h.Step();
        EXPECT_EQ(answeredIn, askedIn + 1);
        h.SetTimeScale(1.0f);
    }
}

TEST_F(CallbackTest, AnAnswerThatAsksAgainIsAnsweredOnTheFollowingFrameAfterItsLatency) {
    sim().firebase.dependencyLatency = 0.5;
    std::vector<std::int64_t> frames;
    // A named std::function lets the completion call it again. It is captured by reference and
    // must live until the advance below has finished.
    std::function<void()> askAgain = [&] {
        firebase::FirebaseApp::CheckAndFixDependenciesAsync([&](firebase::DependencyStatus) {
            frames.push_back(engine::Time::frameCount());
            // The frame is recorded before the check, so the first answer (size 1) asks again and
            // the second (size 2) ends the chain.
            if (frames.size() < 2) askAgain();
        });
    };
    askAgain();
    // Two seconds are about 180 frames, enough for answers near 45 and 90, and a stray third near
    // 135 would break the count below.
    h.Advance(2.0);
    ASSERT_EQ(frames.size(), 2u);
    // 0.5 s at 90 frames a second is 45 frames each way.
    EXPECT_NEAR(static_cast<double>(frames[0]), 45.0, 1.0);
    // Measured from the first answer, this shows that the second request waits its own full
    // latency.
    EXPECT_NEAR(static_cast<double>(frames[1] - frames[0]), 45.0, 1.0);
}

}  // namespace
