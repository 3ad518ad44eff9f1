/*
 * Checks the start-up chain that resolves Firebase's dependencies, fetches the remote
 * configuration, copies the values into GlobalConstant and then starts the ads. Boot sets up one
 * start of the game with simulated services; a test changes the remote template or the simulated
 * Firebase, calls Run and reads the result from GlobalConstant, the services and the log. The log
 * is the main witness, because the order of its lines shows the order of the steps. GlobalConstant
 * is static and outlives a Boot, so the constructor resets it, and a test that wants an earlier
 * value must set it after construction and before Run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "Harness.h"
#include "analytics/AnalyticsRouter.h"
#include "config/AdsFacade.h"
#include "config/FirebaseRemoteConfig.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteTemplate.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "settings/PrefKeys.h"

using engine::LogLevel;
using engine::Platform;
using engine::sdk::DevicePlatform;
using engine::sdk::FirebaseSim;
using engine::sdk::firebase::RemoteTemplate;
using Priority = AdsFacade::AdPriority;

namespace {

// The ad facade as start-up sees it; the line it writes shows when, and how often, the
// networks would be started.
class StandInFacade : public AdsFacade {
public:
    void Init() override { engine::Log::Info("StandInFacade.Init"); }
};

// The tests search the log for this text: its count tells how often the facade was started, its
// index when.
constexpr const char* kInit = "StandInFacade.Init";

// Every Android key with a value of its own, and its iOS twin with another one.
RemoteTemplate FullTemplate() {
    RemoteTemplate t;
    // Writes one setting under two keys, the plain name for Android and the same name with IOS
    // appended. The two values differ, so a test can tell which of the keys was read.
    auto set = [&t](const std::string& key, const std::string& android, const std::string& ios) {
        t.parameters[key].defaultValue = android;
        t.parameters[key + "IOS"].defaultValue = ios;
    };
    set("ISMAXON", "true", "false");
    set("isAdsOn", "false", "true");
    // Each value carries its platform and its key, such as and-BannerMid or ios-BannerMid, so a
    // value copied into the wrong constant shows up in a comparison.
    for (const char* key :
         {"BannerMid", "InterMid", "RewardedMId", "AppOpenMid", "BannerHigh", "InterHigh",
          "RewardedHigh", "AppOpenHigh", "BannerSimple", "InterSimple", "RewardedSimple",
          "AppOpenLow", "InterstitialMax", "RewardedAdMax"}) {
        set(key, std::string("and-") + key, std::string("ios-") + key);
    }
    set("RateUsLink", "https://store.example/and", "https://store.example/ios");
    set("PrivacyPoliciesLInk", "https://policy.example/and", "https://policy.example/ios");
    set("adPriority", "1", "0");
    return t;
}

// One start of the game: a boot scene with the configuration behaviour, the router and a
// stand-in facade, the services on their usual latencies.
class Boot {
public:
    // Leaves the chain unstarted: the scene is built and one frame has run, but nothing is fetched
    // until Run or InternetAvailable. In between a test can still change constants, the network
    // mode or the facade.
    explicit Boot(Platform platform, RemoteTemplate remote = FullTemplate(),
                  FirebaseSim firebase = FirebaseSim{}) {
        // Static values from an earlier Boot would otherwise leak into this one; several tests
        // create more than one in a loop.
        GlobalConstant::ResetToDefaults();
        FirebaseRemoteConfig::firebaseInitialized = false;
        engine::Application::Service().SetPlatform(platform);
        engine::Application::SetNetworkMode(engine::NetworkMode::Online);
        engine::sdk::SdkConfig config;
        // The platform is told twice, to the application service above and to the simulated SDKs
        // here, and the two have to agree.
        config.platform = DeviceOf(platform);
        config.sim.firebase = std::move(firebase);
        config.remoteTemplate = std::move(remote);
        // The services are installed before the scene is built, so they are in place when its
        // behaviours wake.
        host = &engine::sdk::InstallSdk(h.engine(), std::move(config));
        h.Build([this](engine::Scene& s) {
            s.CreateObject("Analytics").AddComponent<AnalyticsRouter>();
            facade = &s.CreateObject("Ads").AddComponent<StandInFacade>();
            remoteConfig = &s.CreateObject("RemoteConfig").AddComponent<FirebaseRemoteConfig>();
            // The behaviour gets its facade by this pointer, which a test may clear before Run.
            remoteConfig->adsManager = facade;
            remoteConfig->gameAnalyticsSecretKey = std::string(40, 's');
        });
        h.Step();
    }

    // The editor counts as a Windows editor, and a platform without a case of its own as another
    // desktop, which is neither Android nor an iPhone.
    static DevicePlatform DeviceOf(Platform p) {
        switch (p) {
            case Platform::Android:
                return DevicePlatform::Android;
            case Platform::IOS:
                return DevicePlatform::IPhone;
            case Platform::Editor:
                return DevicePlatform::WindowsEditor;
            default:
                return DevicePlatform::OtherDesktop;
        }
    }

    // Starts the chain as the boot sequence does and lets every answer arrive.
    void Run(double seconds = 3.0) {
        // The answers arrive only as the harness's clock moves on, so the call alone finishes
        // nothing. The usual three seconds also cover the 0.5 second fetches that some tests set
        // up.
        remoteConfig->InternetAvailable();
        h.Advance(seconds);
    }

    int Count(const std::string& text) const { return h.log().Count(LogLevel::Info, text); }
    // Index of the first line equal to `text`, or -1.
    int IndexOf(const std::string& text) const {
        const auto& lines = h.log().lines();
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].text == text) return static_cast<int>(i);
        }
        // No index is below -1, so an EXPECT_LT fails when its right-hand line was never written.
        return -1;
    }
    // The marker lines ("19" ... "1") and the iOS priority line, in the order written.
    std::vector<std::string> Markers() const {
        std::vector<std::string> out;
        for (const auto& line : h.log().lines()) {
            const std::string& t = line.text;
            // One or two digits make a marker: 19 and 7 pass, while an empty line, a 120 or a unit
            // name does not. Other lines that happen to be such short numbers would be taken too.
            const bool number =
                !t.empty() && t.size() <= 2 &&
                std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (number || t == "GlobalConstant.adPriority") out.push_back(t);
        }
        return out;
    }
    std::vector<std::string> FirebaseEvents() const {
        std::vector<std::string> names;
        for (const auto& e : host->analytics().events()) names.push_back(e.name);
        return names;
    }

    mutable testing_support::Harness h;  // the log is read from const helpers
    // These three point at objects that the engine in h owns. The last two are good only while
    // their scene objects live; one test destroys the object of remoteConfig and does not touch
    // the pointer afterwards.
    engine::sdk::SdkHost* host = nullptr;
    StandInFacade* facade = nullptr;
    FirebaseRemoteConfig* remoteConfig = nullptr;
};

// Both ends are included: Countdown(19, 1) gives 19 entries and Countdown(19, 2) gives 18. A from
// below to gives an empty list.
std::vector<std::string> Countdown(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i >= to; --i) out.push_back(std::to_string(i));
    return out;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

TEST(FirebaseRemoteConfigTest, AndroidAndEditorApplyTheAndroidKeysThenStartTheFacadeOnce) {
    // The editor has no keys of its own and must behave like Android in all but the Firebase log
    // level.
    for (Platform platform : {Platform::Android, Platform::Editor}) {
        SCOPED_TRACE(engine::PlatformName(platform));
        Boot boot(platform);
        boot.Run();

        EXPECT_TRUE(GlobalConstant::isMaxOn);
        // The default is true, so false can only have come from the Android key; the iOS key holds
        // the opposite.
        EXPECT_FALSE(GlobalConstant::adsOn);
        EXPECT_EQ(GlobalConstant::admobBannerMid, "and-BannerMid");
        EXPECT_EQ(GlobalConstant::admobInterstitialHigh, "and-InterHigh");
        EXPECT_EQ(GlobalConstant::admobRewardedSimple, "and-RewardedSimple");
        EXPECT_EQ(GlobalConstant::admobAppOpenLow, "and-AppOpenLow");
        EXPECT_EQ(GlobalConstant::InterstitialAdUnitId, "and-InterstitialMax");
        EXPECT_EQ(GlobalConstant::RewardedAdUnitId, "and-RewardedAdMax");
        EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/and");
        EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "https://policy.example/and");
        EXPECT_EQ(GlobalConstant::adPriority, Priority::Max);
        EXPECT_TRUE(FirebaseRemoteConfig::firebaseInitialized);
        EXPECT_EQ(boot.remoteConfig->dependencyStatus,
                  FirebaseRemoteConfig::DependencyStatus::Available);

        // The lines of the chain in order, then the markers, the twelve units, the start.
        const int supported = boot.IndexOf("Android platform is supported.");
        // The checks form a chain, each line appearing on the right of one check and on the left
        // of the next: collection, user properties, fetch, completion, platform line, markers,
        // units and at last the facade.
        EXPECT_LT(boot.IndexOf("Enabling data collection."), boot.IndexOf("Set user properties."));
        EXPECT_LT(boot.IndexOf("Set user properties."), boot.IndexOf("Fetching data..."));
        EXPECT_LT(boot.IndexOf("Fetching data..."), boot.IndexOf("Fetch completed successfully!"));
        // The fetch time at the end of this line varies, so only its beginning is searched for.
        EXPECT_TRUE(boot.h.log().Contains("Remote data loaded and ready (last fetch time "));
        EXPECT_LT(boot.IndexOf("Fetch completed successfully!"), supported);
        EXPECT_EQ(boot.Markers(), Countdown(19, 1));
        EXPECT_LT(supported, boot.IndexOf("19"));
        const int lastUnit = boot.IndexOf("and-RewardedSimple");
        EXPECT_LT(boot.IndexOf("1"), boot.IndexOf("and-InterHigh"));
        EXPECT_LT(boot.IndexOf("and-InterHigh"), boot.IndexOf("and-InterMid"));
        EXPECT_LT(boot.IndexOf("and-BannerHigh"), boot.IndexOf("and-RewardedHigh"));
        EXPECT_LT(lastUnit, boot.IndexOf(kInit));
        EXPECT_EQ(boot.Count(kInit), 1);

        // Firebase was set up as the game needs it.
        EXPECT_EQ(engine::sdk::firebase::FirebaseApp::GetLogLevel(),
                  platform == Platform::Android ? engine::sdk::firebase::LogLevel::Error
                                                : engine::sdk::firebase::LogLevel::Info);
        EXPECT_TRUE(engine::sdk::firebase::Crashlytics::ReportUncaughtExceptionsAsFatal());
        EXPECT_EQ(boot.host->analytics().UserProperty("sign_up_method"), "Google");
        const auto events = boot.FirebaseEvents();
        EXPECT_TRUE(Contains(events, "level_start"));
        EXPECT_TRUE(Contains(events, "GD_Other_Internet_Available"));
    }
}

// The iOS branch differs from the Android one in more than its keys: it starts the facade before
// it lists the ad units, and it writes no line about a supported platform.
TEST(FirebaseRemoteConfigTest, IosAppliesTheIosKeysStartsTheFacadeThenLogsTheUnits) {
    Boot boot(Platform::IOS);
    boot.Run();

    EXPECT_FALSE(GlobalConstant::isMaxOn);
    EXPECT_TRUE(GlobalConstant::adsOn);
    EXPECT_EQ(GlobalConstant::admobBannerMid, "ios-BannerMid");
    EXPECT_EQ(GlobalConstant::admobAppOpenHigh, "ios-AppOpenHigh");
    EXPECT_EQ(GlobalConstant::RewardedAdUnitId, "ios-RewardedAdMax");
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "https://policy.example/ios");
    EXPECT_EQ(GlobalConstant::adPriority, Priority::Admob);

    std::vector<std::string> expected = Countdown(19, 2);
    // The last marker is not a 1 but the text of the priority line, so the list still has 19
    // entries: 18 numbers and this one.
    expected.push_back("GlobalConstant.adPriority");
    EXPECT_EQ(boot.Markers(), expected);
    EXPECT_EQ(boot.Count("Android platform is supported."), 0);
    EXPECT_EQ(boot.Count(kInit), 1);
    EXPECT_LT(boot.IndexOf(kInit), boot.IndexOf("ios-InterHigh"));
    EXPECT_EQ(engine::sdk::firebase::FirebaseApp::GetLogLevel(),
              engine::sdk::firebase::LogLevel::Error);
}

TEST(FirebaseRemoteConfigTest, WithLoggingOffOnlyTheIosPriorityLineRemains) {
    for (Platform platform : {Platform::Android, Platform::IOS}) {
        SCOPED_TRACE(engine::PlatformName(platform));
        Boot boot(platform);
        // Set after the constructor, which has just put every constant back to its default.
        GlobalConstant::isLogger = false;
        boot.Run();

        const std::vector<std::string> expected =
            platform == Platform::IOS ? std::vector<std::string>{"GlobalConstant.adPriority"}
                                      : std::vector<std::string>{};
        EXPECT_EQ(boot.Markers(), expected);
        EXPECT_EQ(boot.Count("Android platform is supported."), 0);
        EXPECT_EQ(boot.Count(platform == Platform::IOS ? "ios-InterHigh" : "and-InterHigh"), 0);
        // Switching the logging off removes lines only: the facade still starts once and the
        // values below are still applied.
        EXPECT_EQ(boot.Count(kInit), 1);
        EXPECT_EQ(GlobalConstant::admobInterstitialHigh,
                  platform == Platform::IOS ? "ios-InterHigh" : "and-InterHigh");
    }
}

TEST(FirebaseRemoteConfigTest, AFetchThatDoesNotSucceedLogsItsLinesAndStartsNoAds) {
    using R = FirebaseSim::FetchResult;
    struct Case {
        R result;
        // A trailing space marks a prefix, used where a time follows that the test cannot know.
        std::vector<std::string> lines;  // exact lines, or a prefix ending in a space
    };
    // Whether the task finished and whether the fetch succeeded are separate answers. Failure and
    // Pending complete their task, so they first log a completion and then the reason there is no
    // data. Throttled and Faulted end in an error, and Canceled stops after one line.
    const Case cases[] = {
        {R::Throttled, {"Fetch encountered an error.", "Fetch throttled until "}},
        {R::Failure, {"Fetch completed successfully!", "Fetch failed for unknown reason"}},
        {R::Faulted, {"Fetch encountered an error.", "Fetch failed for unknown reason"}},
        {R::Canceled, {"Fetch canceled."}},
        {R::Pending, {"Fetch completed successfully!", "Latest Fetch call still pending."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.result));
        FirebaseSim firebase;
        // One planned fetch: this result, half a second after the request.
        firebase.fetches = {{c.result, 0.5}};
        Boot boot(Platform::Android, FullTemplate(), firebase);
        // An earlier stored link, written after the constructor's reset, which a fetch without
        // success must leave untouched.
        GlobalConstant::RateUsLink("https://store.example/earlier");
        boot.Run();

        for (const std::string& line : c.lines) {
            if (line.back() == ' ') {
                // The line is extended by the first two digits of the year to show that a date was
                // really written after the prefix.
                EXPECT_TRUE(boot.h.log().Contains(line + "20")) << line;  // a year follows
            } else {
                EXPECT_EQ(boot.Count(line), 1) << line;
            }
        }
        EXPECT_FALSE(boot.h.log().Contains("Remote data loaded and ready"));
        EXPECT_EQ(boot.Count(kInit), 0);
        EXPECT_TRUE(boot.Markers().empty());
        // The ad unit keeps the default that the reset gave it, since no remote value was applied.
        EXPECT_EQ(GlobalConstant::admobInterstitialHigh, GlobalConstant::kTestInterstitialUnit);
        EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/earlier");
    }
}

TEST(FirebaseRemoteConfigTest, ADependencyFailureLogsItsStatusAndFetchesNothing) {
    FirebaseSim firebase;
    // The service's text has a small r in required, unlike the enumerator it has to be mapped to.
    // The error line repeats the text as it came.
    firebase.dependencyStatus = "UnavailableUpdaterequired";
    Boot boot(Platform::Android, FullTemplate(), firebase);
    boot.Run();

    EXPECT_EQ(boot.h.log().Count(
                  LogLevel::Error,
                  "Could not resolve all Firebase dependencies: UnavailableUpdaterequired"),
              1);
    EXPECT_EQ(boot.remoteConfig->dependencyStatus,
              FirebaseRemoteConfig::DependencyStatus::UnavailableUpdateRequired);
    EXPECT_EQ(boot.Count("Enabling data collection."), 0);
    EXPECT_EQ(boot.Count("Fetching data..."), 0);
    EXPECT_FALSE(FirebaseRemoteConfig::firebaseInitialized);
    EXPECT_EQ(boot.Count(kInit), 0);
    // Without its dependencies Firebase gets no events at all, not even the connectivity one,
    // while GameAnalytics is initialized all the same.
    EXPECT_TRUE(boot.FirebaseEvents().empty());
    EXPECT_TRUE(engine::sdk::gameanalytics::GameAnalytics::IsInitialized());
}

// The fetch itself succeeds here, yet neither the Android nor the iOS keys apply to this platform,
// so the constants stay at their defaults and the facade is not started.
TEST(FirebaseRemoteConfigTest, AnotherDesktopPlatformAppliesNothingAndStartsNoAds) {
    Boot boot(Platform::Desktop);
    boot.Run();

    EXPECT_EQ(boot.Count("Fetch completed successfully!"), 1);
    EXPECT_TRUE(boot.Markers().empty());
    EXPECT_EQ(boot.Count(kInit), 0);
    // The default; the Android key would have made it false.
    EXPECT_TRUE(GlobalConstant::adsOn);
    EXPECT_EQ(GlobalConstant::admobBannerMid, GlobalConstant::kTestBannerUnit);
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), PrefKeys::kBuiltInPrivacyPolicyAddress);
    // Firebase keeps its own log level off the phones.
    EXPECT_EQ(engine::sdk::firebase::FirebaseApp::GetLogLevel(),
              engine::sdk::firebase::LogLevel::Info);
}

TEST(FirebaseRemoteConfigTest, RemoteValuesAreAppliedByTheServicesConversion) {
    struct Case {
        const char* priority;  // remote text; nullptr leaves the key out
        Priority expected;
    };
    // The text is read as a number and cut towards zero: 1.9 gives 1, which is Max, and -0.5 gives
    // 0, which is Admob. Text that is no number and a missing key also give 0. A 2 is passed on as
    // it is, with no check against the named priorities, and 1e30 stops at 2147483647, the largest
    // 32-bit integer.
    const Case cases[] = {
        {"1.9", Priority::Max},
        {"-0.5", Priority::Admob},
        {"2", static_cast<Priority>(2)},
        {"not a number", Priority::Admob},
        {"1e30", static_cast<Priority>(2147483647)},
        {nullptr, Priority::Admob},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority ? c.priority : "(missing)");
        RemoteTemplate remote = FullTemplate();
        if (c.priority) {
            remote.parameters["adPriority"].defaultValue = c.priority;
        } else {
            remote.parameters.erase("adPriority");
        }
        Boot boot(Platform::Android, remote);
        // Starts from Max so that the cases expecting Admob show a value that was written and not
        // one left over.
        GlobalConstant::adPriority = Priority::Max;
        boot.Run();
        EXPECT_EQ(GlobalConstant::adPriority, c.expected);
        // A strange priority does not hold up the chain: the facade starts in each case.
        EXPECT_EQ(boot.Count(kInit), 1);
    }
}

TEST(FirebaseRemoteConfigTest, EmptyAndMissingValuesReplaceWhatWasThere) {
    RemoteTemplate remote = FullTemplate();
    remote.parameters["PrivacyPoliciesLInk"].defaultValue = "";
    // Only the Android key goes. Its iOS twin still says true, so the false below also shows that
    // the twin is not used as a fallback.
    remote.parameters.erase("isAdsOn");
    remote.parameters.erase("BannerHigh");
    Boot boot(Platform::Android, remote);
    // Gives the link an earlier value, so the check below can tell replacing from leaving alone.
    GlobalConstant::PrivacyPolicyLink("https://policy.example/earlier");
    boot.Run();

    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "");
    EXPECT_FALSE(GlobalConstant::adsOn);  // a missing boolean reads false
    EXPECT_EQ(GlobalConstant::admobBannerHigh, "");
    EXPECT_EQ(boot.Count(kInit), 1);
}

TEST(FirebaseRemoteConfigTest, AStoredLinkIsOnlyEverOpenedAsAWebAddress) {
    RemoteTemplate remote = FullTemplate();
    remote.parameters["PrivacyPoliciesLInk"].defaultValue = "file:///etc/passwd";
    // Begins with https like a proper address but contains spaces and a semicolon, so a check of
    // the scheme alone would let it through.
    remote.parameters["RateUsLink"].defaultValue = "https://store.example/rate us; rm -rf ~";
    Boot boot(Platform::Android, remote);
    boot.Run();

    // Kept as fetched, as texts...
    EXPECT_EQ(GlobalConstant::PrivacyPolicyLink(), "file:///etc/passwd");
    EXPECT_EQ(GlobalConstant::RateUsLink(), "https://store.example/rate us; rm -rf ~");
    // ...and refused when something tries to open them.
    EXPECT_FALSE(engine::Application::OpenURL(GlobalConstant::PrivacyPolicyLink()));
    EXPECT_FALSE(engine::Application::OpenURL(GlobalConstant::RateUsLink()));
    // The service lists the addresses it opened; an empty list confirms that the two refusals
    // passed nothing on.
    EXPECT_TRUE(engine::Application::Service().openedUrls().empty());
}

TEST(FirebaseRemoteConfigTest, WithoutAFacadeTheValuesAreAppliedAndNothingStarts) {
    Boot boot(Platform::Android);
    // Cleared once the scene stands and before the chain runs. The missing facade must skip only
    // the start of the ads, after the values are applied.
    boot.remoteConfig->adsManager = nullptr;
    boot.Run();
    EXPECT_EQ(GlobalConstant::admobBannerMid, "and-BannerMid");
    EXPECT_EQ(boot.Count(kInit), 0);
}

TEST(FirebaseRemoteConfigTest, TheChainFinishesAfterTheBootSceneObjectIsGone) {
    FirebaseSim firebase;
    // A fetch of two seconds leaves room to destroy the behaviour while the answer is still on its
    // way.
    firebase.fetches = {{FirebaseSim::FetchResult::Success, 2.0}};
    Boot boot(Platform::Android, FullTemplate(), firebase);
    boot.remoteConfig->InternetAvailable();
    boot.h.Advance(1.0);
    // Proves that the fetch has begun; otherwise the test would only show a chain that was never
    // under way.
    ASSERT_EQ(boot.Count("Fetching data..."), 1);
    // The analytics router and the facade sit on objects of their own and stay, so the facade can
    // still be started when the answer comes. The behaviour must not be used from here on.
    engine::Destroy(boot.remoteConfig->sceneObject());
    boot.h.Advance(3.0);

    EXPECT_EQ(GlobalConstant::admobBannerMid, "and-BannerMid");
    EXPECT_EQ(boot.Count(kInit), 1);
}

TEST(FirebaseRemoteConfigTest, TheConnectivityEventReachesBothServices) {
    for (const auto& [mode, text] :
         {std::pair{engine::NetworkMode::Online, "Internet_Available"},
          std::pair{engine::NetworkMode::Offline, "Internet_NotAvailable"}}) {
        SCOPED_TRACE(text);
        Boot boot(Platform::Android);
        // The constructor sets the mode to Online, so the case's own mode has to follow it.
        // InternetAvailable is called in both cases; the mode alone decides which event is sent.
        engine::Application::SetNetworkMode(mode);
        boot.Run();
        const std::string name = std::string("GD_Other_") + text;
        EXPECT_TRUE(Contains(boot.FirebaseEvents(), name));
        EXPECT_EQ(boot.Count("FB_" + name), 1);
        EXPECT_EQ(boot.Count("GA_" + name), 1);
        // The router tells Firebase first and GameAnalytics second.
        EXPECT_LT(boot.IndexOf("FB_" + name), boot.IndexOf("GA_" + name));
        EXPECT_TRUE(boot.h.log().Contains("\"event_id\":\"" + name + "\""));  // queued by GA
    }
}

}  // namespace
