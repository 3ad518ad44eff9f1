#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>

#include "SceneFixture.h"
#include "boot/InternetCheck.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "settings/PrefKeys.h"

namespace {

using scene_test::SceneFixture;

constexpr double kFrame = 1.0 / 90.0;

InternetCheck& Check() {
    auto* check = engine::FindObjectOfType<InternetCheck>(true);
    EXPECT_NE(check, nullptr);
    return *check;
}

struct AcceptCase {
    int firstPlayBefore;      // stored before the game starts
    double delay;             // real seconds from the press to the loading screen
    const char* sceneLoaded;  // the scene that replaces the boot scene
};

class FirstStartAccept : public ::testing::TestWithParam<AcceptCase> {};

TEST_P(FirstStartAccept, PolicyFollowsTheEmptyRunAndAcceptLoadsOnce) {
    const AcceptCase c = GetParam();
    SceneFixture f;
    if (c.firstPlayBefore != 0) PrefKeys::Set(PrefKeys::FirstPlay, c.firstPlayBefore);
    f.Start(0);
    f.Step();
    EXPECT_TRUE(f.Shown("LoadingCanvas"));
    EXPECT_FALSE(f.Shown("PrivacyPolicyCanvas"));
    EXPECT_EQ(scene_test::TargetFrameRate(), 90);
    EXPECT_EQ(scene_test::SleepTimeout(), -1);
    EXPECT_TRUE(f.StepUntil([&] { return f.log().Contains("Fetching data..."); }, 0.5));
    // The play-button behaviour of the boot scene counts the first play when it is created.
    EXPECT_EQ(PrefKeys::Get(PrefKeys::FirstPlay), c.firstPlayBefore == 0 ? 1 : c.firstPlayBefore);

    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("MainScreenCanvas"); }, 3.0));
    const double closed = f.now();
    auto* bar = &f.Part<engine::Image>("LoadingBarFill");
    EXPECT_FLOAT_EQ(bar->fillAmount(), 1.0f);
    EXPECT_FALSE(f.Shown("LoadingCanvas"));

    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("PrivacyPolicyCanvas"); }, 3.0));
    EXPECT_NEAR(f.now() - closed, 1.0, 2 * kFrame);
    EXPECT_FALSE(f.Shown("MainScreenCanvas"));

    f.Tap("AcceptButton");
    const double pressed = f.now();
    f.Tap("AcceptButton");  // a second press before the scene changes counts for nothing
    EXPECT_EQ(Check().runningRoutines(), 1);  // one internet watch
    EXPECT_EQ(PrefKeys::Get(PrefKeys::PrivacyPolicy), 1);
    EXPECT_TRUE(f.prefs().hasUnsavedChanges());  // the acceptance waits for the next save

    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("LoadingCanvas"); }, 6.0));
    EXPECT_NEAR(f.now() - pressed, c.delay, 2 * kFrame);
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() != "Boot"; }, 4.0));
    EXPECT_EQ(f.activeName(), c.sceneLoaded);
    f.Advance(6.0);
    EXPECT_EQ(f.activeName(), c.sceneLoaded);  // loaded once, not again
}

INSTANTIATE_TEST_SUITE_P(Boot, FirstStartAccept,
                         ::testing::Values(AcceptCase{0, 3.5, "Tutorial"},
                                           AcceptCase{2, 4.5, "StoryModeScene"}),
                         [](const ::testing::TestParamInfo<AcceptCase>& param) {
                             return std::string(param.param.sceneLoaded);
                         });

class ReturningPlayer : public ::testing::TestWithParam<float> {};

TEST_P(ReturningPlayer, LoadsTheMenuFiveRealSecondsAfterStartWithoutThePolicy) {
    SceneFixture f;
    PrefKeys::Set(PrefKeys::PrivacyPolicy, 1);
    f.Start(0);
    const double started = f.now();
    f.Step();
    engine::Time::SetTimeScale(GetParam());  // the delay counts real seconds
    bool policySeen = false;
    ASSERT_TRUE(f.StepUntil(
        [&] {
            policySeen = policySeen || f.Shown("PrivacyPolicyCanvas");
            return f.Shown("LoadingCanvas");
        },
        7.0));
    EXPECT_NEAR(f.now() - started, 5.0, 2 * kFrame);
    if (GetParam() == 0.0f) return;  // the background's slide keeps game time; it waits here
    ASSERT_TRUE(f.StepUntil(
        [&] {
            policySeen = policySeen || f.Shown("PrivacyPolicyCanvas");
            return f.activeName() == "StoryModeScene";
        },
        3.0));
    EXPECT_FALSE(policySeen);
}

INSTANTIATE_TEST_SUITE_P(Boot, ReturningPlayer, ::testing::Values(1.0f, 0.0f),
                         [](const ::testing::TestParamInfo<float>& param) {
                             return param.param == 0.0f ? "GameTimeStopped" : "GameTimeRunning";
                         });

TEST(BootOffline, PanelHoldsUntilTryAgainFindsAConnection) {
    SceneFixture f;
    scene_test::SetOnline(false);
    f.Start(0);
    f.Step();
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));
    EXPECT_FALSE(f.Shown("MainScreenCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    f.Advance(3.0);
    f.Tap("TryAgainButton");
    f.Advance(1.0);
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_NE(scene_test::TargetFrameRate(), 90);  // the sequence has not gone on
    EXPECT_FALSE(f.log().Contains("Fetching data..."));

    scene_test::SetOnline(true);
    f.Tap("TryAgainButton");
    EXPECT_FALSE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(scene_test::TargetFrameRate(), 90);
    // On from the branching step as if it had been online: the empty run, then the policy.
    EXPECT_TRUE(f.Shown("LoadingCanvas"));
    EXPECT_TRUE(f.StepUntil([&] { return f.Shown("PrivacyPolicyCanvas"); }, 4.0));
    EXPECT_EQ(f.log().Count(engine::LogLevel::Info, "Fetching data..."), 1);
}

TEST(BootOffline, LostConnectionCoversTheCanvasAndTryAgainReturnsToIt) {
    SceneFixture f;
    PrefKeys::Set(PrefKeys::PrivacyPolicy, 3);  // neither value the sequence knows
    f.Start(0);
    f.Advance(8.0);
    EXPECT_TRUE(f.Shown("MainScreenCanvas"));
    EXPECT_FALSE(f.Shown("LoadingCanvas"));
    EXPECT_EQ(f.activeName(), "Boot");

    InternetCheck& check = Check();
    EXPECT_TRUE(check.isInitialized);
    check.Init();
    scene_test::SetOnline(false);
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("NoInternetCanvas"); }, 5.0 + 2 * kFrame));
    EXPECT_FALSE(f.Shown("MainScreenCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    scene_test::SetOnline(true);
    f.Advance(6.0);
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));  // the watch stands still with the game time
    f.Tap("TryAgainButton");
    EXPECT_TRUE(f.Shown("MainScreenCanvas"));
    EXPECT_FALSE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    f.Advance(6.0);
    EXPECT_TRUE(f.Shown("MainScreenCanvas"));  // Initialize was not run again
}

TEST(BootOffline, AcceptWhileOfflineWaitsForTryAgainThenReachesTheTutorial) {
    SceneFixture f;
    f.Start(0);
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("PrivacyPolicyCanvas"); }, 4.0));
    scene_test::SetOnline(false);
    f.Tap("AcceptButton");
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);

    // Past the moment the tutorial was due: the panel stays up, nothing covers it.
    f.Advance(6.0);
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));
    EXPECT_TRUE(f.Shown("TryAgainButton"));
    EXPECT_FALSE(f.Shown("LoadingCanvas"));
    EXPECT_EQ(f.activeName(), "Boot");

    scene_test::SetOnline(true);
    f.Tap("TryAgainButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(f.Shown("LoadingCanvas"));  // the held load goes on at once
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() != "Boot"; }, 4.0));
    EXPECT_EQ(f.activeName(), "Tutorial");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

struct DropCase {
    double frameTime;  // of the manual clock
    double dropAt;     // real seconds after start when the connection goes
};

class ReturningPlayerDrop : public ::testing::TestWithParam<DropCase> {};

// Whichever comes first at the end of the wait, the watch's check or the menu's load, the
// player ends on the panel with TRY AGAIN to press, and then on the menu.
TEST_P(ReturningPlayerDrop, LosingTheConnectionInTheWaitEndsOnTheMenuAfterTryAgain) {
    const DropCase c = GetParam();
    SceneFixture f;
    f.engine().clock().SetManualFrameTime(c.frameTime);
    PrefKeys::Set(PrefKeys::PrivacyPolicy, 1);
    f.Start(0);
    f.Step();
    f.Advance(c.dropAt);
    scene_test::SetOnline(false);
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("NoInternetCanvas"); }, 6.0));
    f.Advance(4.0);
    EXPECT_TRUE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(f.activeName(), "Boot");

    scene_test::SetOnline(true);
    f.Tap("TryAgainButton");
    EXPECT_FALSE(f.Shown("NoInternetCanvas"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() == "StoryModeScene"; }, 4.0));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    f.Step(2);
    EXPECT_TRUE(f.Shown("MainMenuPanel"));
}

std::string DropCaseName(const ::testing::TestParamInfo<DropCase>& info) {
    return std::to_string(static_cast<int>(std::lround(1.0 / info.param.frameTime))) + "fps_at" +
           std::to_string(static_cast<int>(info.param.dropAt * 10)) + "ds";
}

INSTANTIATE_TEST_SUITE_P(Boot, ReturningPlayerDrop,
                         ::testing::Values(DropCase{1.0 / 90.0, 2.0}, DropCase{1.0 / 60.0, 2.0},
                                           DropCase{1.0 / 30.0, 2.0}, DropCase{1.0 / 144.0, 2.0},
                                           DropCase{1.0 / 24.0, 4.5}, DropCase{1.0 / 60.0, 4.9}),
                         DropCaseName);

struct LinkCase {
    const char* remote;  // the remote configuration's address; nullptr: the key is not there
    const char* opened;  // nullptr: nothing may be opened
};

class PolicyLink : public ::testing::TestWithParam<LinkCase> {};

TEST_P(PolicyLink, OpensOnlyWebAddresses) {
    const LinkCase c = GetParam();
    engine::sdk::SdkConfig sdk;  // the fetch succeeds
    if (c.remote != nullptr) {
        sdk.remoteTemplate.parameters["PrivacyPoliciesLInk"].defaultValue = c.remote;
    }
    SceneFixture f(std::move(sdk));
    f.Start(0);
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("PrivacyPolicyCanvas"); }, 4.0));
    ASSERT_TRUE(
        f.StepUntil([&] { return f.log().Contains("Remote data loaded and ready"); }, 10.0));
    const int before = scene_test::OpenedUrlCount();
    f.Tap("PolicyLinkButton");
    if (c.opened == nullptr) {
        EXPECT_EQ(scene_test::OpenedUrlCount(), before);
        EXPECT_TRUE(f.log().Contains("refused"));
    } else {
        EXPECT_EQ(scene_test::OpenedUrlCount(), before + 1);
        EXPECT_EQ(scene_test::LastOpenedUrl(), c.opened);
    }
    EXPECT_TRUE(f.Shown("PrivacyPolicyCanvas"));  // the link is not an acceptance
}

std::string LinkCaseName(const ::testing::TestParamInfo<LinkCase>& info) {
    static const char* const kNames[] = {"NotConfigured", "ConfiguredEmpty", "Https", "FileScheme",
                                         "Script"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Boot, PolicyLink,
                         ::testing::Values(LinkCase{nullptr,
                                                    PrefKeys::kBuiltInPrivacyPolicyAddress},
                                           LinkCase{"", PrefKeys::kBuiltInPrivacyPolicyAddress},
                                           LinkCase{"https://cats.example.org/policy",
                                                    "https://cats.example.org/policy"},
                                           LinkCase{"file:///etc/passwd", nullptr},
                                           LinkCase{"javascript:alert(1)", nullptr}),
                         LinkCaseName);

}  // namespace
