/*
 * Checks that AnalyticsRouter forwards game events to Firebase and GameAnalytics under the right
 * names, and that ad revenue goes to Firebase alone. The fixture starts both services before it
 * adds the router to a scene. Firebase results are read from the host's recorded events, while
 * GameAnalytics results and the router's own lines are picked out of the engine log. Clearing the
 * log therefore resets the last two but leaves the Firebase events in place, which is why tests
 * look at the newest Firebase event or compare counts.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Harness.h"
#include "analytics/AnalyticsRouter.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/admob/AdTypes.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/max/MaxSdk.h"

using engine::LogLevel;
namespace fb = engine::sdk::firebase;
namespace ga = engine::sdk::gameanalytics;

namespace {

// A scene with the router, both analytics services started as the boot chain starts them.
class RouterTest : public ::testing::Test {
protected:
    RouterTest() {
        host = &engine::sdk::InstallSdk(h.engine(), engine::sdk::SdkConfig{});
        // Placeholder keys of 32 and 40 characters; the service is started before the router
        // exists, as in the boot chain.
        ga::GameAnalytics::Initialize(std::string(32, 'a'), std::string(40, 'b'));
        h.Build([this](engine::Scene& s) {
            router = &s.CreateObject("Analytics").AddComponent<AnalyticsRouter>();
        });
        // Drops the lines written during start-up, so that InfoLines() can be compared as a whole
        // list.
        h.log().Clear();
    }

    // Covers the whole life of the fixture: clearing the log does not shorten this list.
    std::vector<std::string> FirebaseNames() const {
        std::vector<std::string> names;
        for (const auto& e : host->analytics().events()) names.push_back(e.name);
        return names;
    }
    // The GameAnalytics events the service queued, as "category event_id".
    std::vector<std::string> GameAnalyticsEvents() const {
        std::vector<std::string> out;
        const std::string queued = "GameAnalytics event queued: ";
        for (const auto& line : h.log().lines()) {
            // Searching backwards from position 0 can match only at the start of the line, so this
            // is a prefix test.
            if (line.text.rfind(queued, 0) != 0) continue;
            out.push_back(Field(line.text, "category") + " " + Field(line.text, "event_id"));
        }
        return out;
    }
    // The game's own lines: what the router wrote, in order.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& line : h.log().lines()) {
            if (line.level == LogLevel::Info) out.push_back(line.text);
        }
        return out;
    }
    // A plain text search and not a JSON parser: it handles string values written without a space
    // after the colon, and an escaped quote would end the value early. For the name category in
    // {"category":"design"} it skips past the opening quote and returns design. A missing field
    // gives an empty string.
    static std::string Field(const std::string& json, const std::string& name) {
        const std::string key = "\"" + name + "\":\"";
        const auto at = json.find(key);
        if (at == std::string::npos) return {};
        const auto begin = at + key.size();
        return json.substr(begin, json.find('"', begin) - begin);
    }

    mutable testing_support::Harness h;  // the log is read from const helpers
    engine::sdk::SdkHost* host = nullptr;
    AnalyticsRouter* router = nullptr;
};

TEST_F(RouterTest, EveryCombinedEventReachesBothServicesUnderItsPrefix) {
    using Op = void (AnalyticsRouter::*)(const std::string&) const;
    struct Case {
        Op op;
        const char* argument;
        const char* name;
    };
    const Case cases[] = {
        {&AnalyticsRouter::InterstitialEvent, "VaseBreak", "ADS_INTER_VaseBreak"},
        {&AnalyticsRouter::VideoEvent, "Revive", "ADS_REWARDED_Revive"},
        {&AnalyticsRouter::CustomScreenEvent, "MainMenu", "GD_SCREEN_MainMenu"},
        {&AnalyticsRouter::CustomBtnEvent, "Play", "GD_BTN_Play"},
        {&AnalyticsRouter::CustomOtherEvent, "VaseBreak_TaskCompleted",
         "GD_Other_VaseBreak_TaskCompleted"},
        {&AnalyticsRouter::IAPEvent, "no_ads", "IAP_no_ads"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.log().Clear();
        // Firebase events pile up from case to case, so the check is for growth by exactly one.
        const std::size_t before = host->analytics().events().size();
        (AnalyticsRouter::instance.get()->*c.op)(c.argument);

        ASSERT_EQ(host->analytics().events().size(), before + 1);
        EXPECT_EQ(host->analytics().events().back().name, c.name);
        EXPECT_TRUE(host->analytics().events().back().parameters.empty());
        EXPECT_EQ(GameAnalyticsEvents(), std::vector<std::string>{std::string("design ") + c.name});
        // Firebase is written first and GameAnalytics second, and no other info line may appear
        // between or after them.
        EXPECT_EQ(InfoLines(), (std::vector<std::string>{std::string("FB_") + c.name,
                                                         std::string("GA_") + c.name}));
    }
}

TEST_F(RouterTest, EachHalfSendsOnlyToItsOwnService) {
    router->FirebaseInterstitialEvent("Max_Inter_Shown");
    EXPECT_EQ(FirebaseNames().back(), "ADS_INTER_Max_Inter_Shown");
    EXPECT_TRUE(GameAnalyticsEvents().empty());

    router->GameAnalyticsCustomOtherEvent("Admob_Inter_Failed");
    // Still the name from the first call, which shows that the GameAnalytics half added nothing to
    // Firebase.
    EXPECT_EQ(FirebaseNames().back(), "ADS_INTER_Max_Inter_Shown");
    EXPECT_EQ(GameAnalyticsEvents(),
              std::vector<std::string>{"design GD_Other_Admob_Inter_Failed"});
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"FB_ADS_INTER_Max_Inter_Shown",
                                                     "GA_GD_Other_Admob_Inter_Failed"}));
}

// The error event Firebase records in place of a name it does not accept.
void ExpectFirebaseError(const fb::LoggedEvent& recorded, const std::string& rejected) {
    EXPECT_EQ(recorded.name, "firebase_error");
    ASSERT_EQ(recorded.parameters.size(), 2u);
    EXPECT_EQ(recorded.parameters[0].value, fb::ParameterValue(std::int64_t{2}));
    // The rejected name is recorded in full, with the prefix the router put before it.
    EXPECT_EQ(recorded.parameters[1].value, fb::ParameterValue(rejected));
}

TEST_F(RouterTest, ASceneSwitchTextIsLeftToTheServicesAndTheGameGoesOn) {
    const std::string text = "User going to scene: MischiefMode from scene: StoryModeScene";
    // With its prefix of 7 characters, the 60-character text becomes a name of 67.
    router->CustomBtnEvent(text);

    // Firebase refuses the name (spaces, colons, over 40 characters) and records its error;
    // GameAnalytics takes it as three ":" parts of letters and spaces.
    ExpectFirebaseError(host->analytics().events().back(), "GD_BTN_" + text);
    EXPECT_EQ(GameAnalyticsEvents(), std::vector<std::string>{"design GD_BTN_" + text});
    // The router writes its two lines even though Firebase refused the name, so these lines prove
    // the attempt and not the acceptance.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{"FB_GD_BTN_" + text, "GA_GD_BTN_" + text}));

    // An ordinary event after the refusal must still reach both services.
    router->CustomOtherEvent("BabyGotMilk_Done");
    EXPECT_EQ(FirebaseNames().back(), "GD_Other_BabyGotMilk_Done");
    EXPECT_EQ(GameAnalyticsEvents().back(), "design GD_Other_BabyGotMilk_Done");
}

TEST_F(RouterTest, ProgressionSendsTheNamedLevelToBothAndTheStatusAsItCame) {
    struct Case {
        int id;
        int level;
        const char* name;         // Firebase event and design event
        const char* progression;  // what GameAnalytics queued, or nothing for a bad status
    };
    // The name is the status prefix followed by the level, so status 1 at level 3 gives
    // GD_LVL_Start3. Status 9 has no prefix, which leaves the bare level "1". Status 5 has a name
    // of its own but no GameAnalytics progression to match it.
    const Case cases[] = {
        {1, 3, "GD_LVL_Start3", "progression Start:3"},
        {2, 7, "GD_LVL_Complete7", "progression Complete:7"},
        {3, 12, "GD_LVL_Fail12", "progression Fail:12"},
        {5, 2, "GD_LVL_Retry2", nullptr},
        {9, 1, "1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.log().Clear();
        router->ProgressionEvent(c.id, c.level);

        // A leading digit marks the case whose status has no prefix; Firebase rejects such a name
        // and its error event is expected instead.
        if (c.name[0] >= '0' && c.name[0] <= '9') {
            ExpectFirebaseError(host->analytics().events().back(), c.name);  // no leading letter
        } else {
            EXPECT_EQ(FirebaseNames().back(), c.name);
        }
        std::vector<std::string> expected;
        // The progression event is queued before the design event, and a refused status leaves the
        // design event alone in the list.
        if (c.progression) expected.emplace_back(c.progression);
        expected.push_back(std::string("design ") + c.name);
        EXPECT_EQ(GameAnalyticsEvents(), expected);
        const std::vector<std::string> lines = InfoLines();
        ASSERT_EQ(lines.size(), 2u);
        // These lines carry an extra label with a space before the colon, unlike the lines of the
        // other events.
        EXPECT_EQ(lines[0], std::string("FB_ProgressionEvent :") + c.name);
        EXPECT_EQ(lines[1], std::string("GA_ProgressionEvent :") + c.name);
        if (!c.progression) {
            // A status beyond GameAnalytics' own is passed on and refused there.
            EXPECT_TRUE(h.log().Contains("the status " + std::to_string(c.id)));
        }
    }
    // The ends and the gap of the range: 0 and 6 have no name, while 4 has one that the table
    // above does not use.
    EXPECT_EQ(AnalyticsRouter::ProgressionName(0), "");
    EXPECT_EQ(AnalyticsRouter::ProgressionName(4), "GD_LVL_Tie");
    EXPECT_EQ(AnalyticsRouter::ProgressionName(6), "");
}

// The two revenue events of one impression: same parameters, in the order given.
void ExpectRevenueEvents(const std::vector<fb::LoggedEvent>& events,
                         const std::vector<fb::Parameter>& expected) {
    // Without this check the unsigned subtraction below would wrap around when fewer than two
    // events exist. A failed ASSERT leaves just this helper, so the calling test carries on.
    ASSERT_GE(events.size(), 2u);
    const fb::LoggedEvent& impression = events[events.size() - 2];
    const fb::LoggedEvent& paid = events.back();
    EXPECT_EQ(impression.name, "ad_impression");
    EXPECT_EQ(paid.name, "paid_ad_impression");
    for (const fb::LoggedEvent* e : {&impression, &paid}) {
        // Stops before the loop could index past a shorter parameter list.
        ASSERT_EQ(e->parameters.size(), expected.size()) << e->name;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(e->parameters[i].name, expected[i].name) << e->name;
            EXPECT_EQ(e->parameters[i].value, expected[i].value) << expected[i].name;
        }
    }
}

TEST_F(RouterTest, AnAdmobPaidEventReportsItsValueInSinglePrecision) {
    engine::sdk::admob::AdValue paid;
    // AdMob gives values in millionths of the currency unit, so 1500 stands for 0.0015 EUR.
    paid.value = 1500;
    paid.currencyCode = "EUR";
    router->ReportAdMobRevenue(paid, "Banner");

    // The nearest single-precision number to 0.0015, widened: not the double 0.0015.
    const double value = static_cast<double>(0.0015f);
    // Guards the test itself: if both numbers were equal, it could not tell single from double
    // precision.
    ASSERT_NE(value, 0.0015);
    ExpectRevenueEvents(host->analytics().events(), {{"ad_platform", "Admob"},
                                                     {"ad_source", "Simple Admob"},
                                                     {"ad_format", "Admob_Banner"},
                                                     {"value", value},
                                                     {"currency", "EUR"}});
    // The digits after 0.0015 are the rounding error of the float, made visible by widening it to
    // double.
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"EnterAdmob0.001500000013038516"});
    EXPECT_TRUE(GameAnalyticsEvents().empty());
}

TEST_F(RouterTest, AMaxPaidEventReportsTheNetworksOwnFigures) {
    engine::sdk::max::AdInfo info;
    info.adUnitIdentifier = "5e0c3b8a91d2f467";
    info.adFormat = "INTER";
    info.networkName = "AppLovin Exchange";
    info.revenue = 0.0042;
    router->ReportMaxRevenue(info.adUnitIdentifier, info);

    // Unlike the AdMob report, this one also names the ad unit, and the revenue passes through as
    // a double without scaling. The currency is expected to be USD although no field set above
    // supplies one.
    ExpectRevenueEvents(host->analytics().events(), {{"ad_platform", "AppLovin"},
                                                     {"ad_source", "AppLovin Exchange"},
                                                     {"ad_unit_name", "5e0c3b8a91d2f467"},
                                                     {"ad_format", "INTER"},
                                                     {"value", 0.0042},
                                                     {"currency", "USD"}});
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"EnterMax" + info.ToString()});
}

TEST_F(RouterTest, ANewRouterTakesTheSlotAndDestroysTheOlderOne) {
    EXPECT_EQ(AnalyticsRouter::instance.get(), router);
    // A handle that can be tested after its target is destroyed, which the raw router pointer does
    // not allow.
    engine::Ref<AnalyticsRouter> older = router;
    AnalyticsRouter* newer = nullptr;
    // Fetched while the older router is still alive, because the fixture's pointer must not be
    // followed after the step below.
    engine::SceneObject* olderObject = &router->sceneObject();
    h.Build([&](engine::Scene& s) {
        newer = &s.CreateObject("Analytics2").AddComponent<AnalyticsRouter>();
    });
    // The slot changes hands as soon as the scene is built; the older router's removal is checked
    // after one more frame.
    EXPECT_EQ(AnalyticsRouter::instance.get(), newer);
    h.Step();
    EXPECT_FALSE(older);
    // Only the behaviour goes: its scene object stays.
    EXPECT_EQ(olderObject->GetComponent<AnalyticsRouter>(), nullptr);
    // Checked again because the older router's destruction must not empty a slot that now belongs
    // to the newer one.
    EXPECT_EQ(AnalyticsRouter::instance.get(), newer);
}

}  // namespace
