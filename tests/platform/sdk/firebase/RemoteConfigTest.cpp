/*
 * Follows remote configuration from its text to the value that the game reads. The first tests
 * need no engine: they convert single texts, then parse templates and evaluate them for a
 * platform. Those on the fixture install the services with a small template, set defaults, fetch
 * and activate, in that order, because a fetched value does not count until it is activated. A
 * fetch is checked twice, by the state of its task and by the info record, since the two can
 * disagree.
 */
#include "SdkFixture.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/firebase/RemoteTemplate.h"

using namespace engine::sdk;
using namespace engine::sdk::firebase;

namespace {

TEST(RemoteValueTest, TextsConvertByTheServiceRules) {
    struct Case {
        std::string text;
        bool boolean;
        double number;
        std::int64_t whole;
    };
    // Case does not matter for boolean words, and a number other than 1 is not one of them, so "2"
    // is false although it reads as 2. A number may have spaces around it but nothing else, so
    // "12abc" is 0, and so are "inf" and "nan". Whole numbers are cut towards zero: 1.9 gives 1
    // and -1.9 gives -1. 9999999999 does not fit in 32 bits, so the whole value has to be 64 bits
    // wide.
    const std::vector<Case> cases = {
        {"1", true, 1, 1},          {"true", true, 0, 0},
        {"TRUE", true, 0, 0},       {"t", true, 0, 0},
        {"Yes", true, 0, 0},        {"y", true, 0, 0},
        {"On", true, 0, 0},         {"0", false, 0, 0},
        {"false", false, 0, 0},     {"f", false, 0, 0},
        {"no", false, 0, 0},        {"n", false, 0, 0},
        {"off", false, 0, 0},       {"", false, 0, 0},
        {"maybe", false, 0, 0},     {"2", false, 2, 2},
        {"1.9", false, 1.9, 1},     {"-0.5", false, -0.5, 0},
        {"-1.9", false, -1.9, -1},  {" 42 ", false, 42, 42},
        {"1e3", false, 1000, 1000}, {"9999999999", false, 9999999999.0, 9999999999},
        {"inf", false, 0, 0},       {"nan", false, 0, 0},
        {"12abc", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        // No fallback is given, so a text that does not convert ends at the static false or 0.
        const ConfigValue v(c.text, ValueSource::RemoteValue);
        EXPECT_EQ(v.BooleanValue(), c.boolean);
        EXPECT_DOUBLE_EQ(v.DoubleValue(), c.number);
        EXPECT_EQ(v.LongValue(), c.whole);
        EXPECT_EQ(v.StringValue(), c.text);
    }
}

// Builds the small template that the evaluation test and the fixture share. The parameter "order"
// lists its conditional values the other way round from the conditions, so code that followed the
// parameter's order instead of the list of conditions would pick "third" on Android. "isAdsOn"
// sits in a group and "appOnly" leaves its value to the game.
RemoteTemplate PlatformTemplate() {
    const auto load = ParseRemoteTemplate(R"({
        "conditions": [
            {"name": "ios", "expression": "device.os == 'ios'"},
            {"name": "android", "expression": "device.os == 'android'"},
            {"name": "not ios", "expression": "!(device.os == 'ios') && true"}
        ],
        "parameters": {
            "unit": {"defaultValue": {"value": "desktop"},
                     "conditionalValues": {"android": {"value": "droid"}, "ios": {"value": "apple"}}},
            "order": {"defaultValue": {"value": "none"},
                      "conditionalValues": {"not ios": {"value": "third"}, "android": {"value": "second"}}},
            "appOnly": {"defaultValue": {"useInAppDefault": true}}
        },
        "parameterGroups": {"ads": {"parameters": {"isAdsOn": {"defaultValue": {"value": "true"}}}}}
    })",
                                          "template.json");
    // The function returns a value, so an ASSERT would not compile here.
    EXPECT_EQ(load.error, "");
    return load.value;
}

TEST(RemoteTemplateTest, ValuesAreChosenForThePlatformByTheFirstTrueCondition) {
    const RemoteTemplate t = PlatformTemplate();
    struct Case {
        DevicePlatform platform;
        std::string unit, order;
    };
    // "android" is listed before "not ios", so an Android device reads "second".
    for (const Case& c : std::vector<Case>{{DevicePlatform::Android, "droid", "second"},
                                           {DevicePlatform::IPhone, "apple", "none"},
                                           {DevicePlatform::WindowsEditor, "desktop", "third"}}) {
        const auto values = EvaluateTemplate(t, c.platform);
        EXPECT_EQ(values.at("unit"), c.unit);
        EXPECT_EQ(values.at("order"), c.order);
        // Groups only arrange the template: the parameter comes out under its plain name.
        EXPECT_EQ(values.at("isAdsOn"), "true");
        // A parameter that uses the in-app default is left out of the result, and this is what
        // lets the game's own default show through later.
        EXPECT_EQ(values.count("appOnly"), 0u);
    }
}

TEST(RemoteTemplateTest, MalformedTemplatesNameTheFileAndThePlace) {
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases = {
        {"{\n  \"parameters\": {,}\n}", "t.json: line 2, column 18"},
        {R"({"parameters": {"k": {"defaultValue": {"value": 3}}}})",
         "t.json: at /parameters/k/defaultValue/value: expected a text value"},
        {R"({"parameters": {"k": {"conditionalValues": {"ios": {"value": "x"}}}}})",
         "t.json: at /parameters/k/conditionalValues/ios: no condition of that name"},
        {R"({"conditions": [{"name": "c", "expression": "app.version > '2'"}]})",
         "t.json: at /conditions/0/expression: unsupported condition"},
        {R"({"conditions": [{"name": "c", "expression": "device.os == 'ios"}]})",
         "t.json: at /conditions/0/expression: unterminated text"},
        {R"({"parameters": {"k": {"defaultValue": {}}}})",
         "t.json: at /parameters/k/defaultValue: needs a value or useInAppDefault"},
        {R"({"paramters": {}})", "t.json: at /paramters: unknown setting"},
        {R"([])", "t.json: at /: expected an object"},
        {R"({"conditions": [{"name": "c", "expression": "true"},
                            {"name": "c", "expression": "false"}]})",
         "t.json: at /conditions/1/name: repeats an earlier condition's name"},
        {R"({"conditions": [{"name": "c", "expression": ")" + std::string(100000, '!') +
             R"(true"}]})",
         "t.json: at /conditions/0/expression: the condition nests deeper than 64 levels"},
        {R"({"parameters": {"k": {"defaultValue": {"value": 1e400}}}})",
         "t.json: number overflow parsing '1e400'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseRemoteTemplate(c.text, "t.json");
        // Matches at the start of the error only, so the expected text may leave out the rest of
        // the message.
        EXPECT_EQ(load.error.rfind(c.expected, 0), 0u) << load.error;
        // A failed parse hands back no parameters at all, even where the mistake lies inside one,
        // so a half-read template cannot be put to use.
        EXPECT_TRUE(load.value.parameters.empty());
    }
    EXPECT_EQ(LoadRemoteTemplate("/nonexistent/remote.json").error,
              "/nonexistent/remote.json: cannot be read");
}

TEST(RemoteTemplateTest, TheShippedTemplateHoldsEveryKeyWithTestUnitsForBothPlatforms) {
    const auto load = LoadRemoteTemplate(sdk_test::SourceDir() + "/assets/remote_config.json");
    ASSERT_EQ(load.error, "");
    const auto values = EvaluateTemplate(load.value, DevicePlatform::Android);
    // Lookups are exact, so the odd spellings and capitals are part of the keys and have to match
    // the template.
    const std::vector<std::string> keys = {
        "ISMAXON",       "isAdsOn",     "BannerMid",           "InterMid",     "RewardedMId",
        "AppOpenMid",    "BannerHigh",  "InterHigh",           "RewardedHigh", "AppOpenHigh",
        "BannerSimple",  "InterSimple", "RewardedSimple",      "AppOpenLow",   "InterstitialMax",
        "RewardedAdMax", "RateUsLink",  "PrivacyPoliciesLInk", "adPriority"};
    for (const std::string& key : keys) {
        EXPECT_EQ(values.count(key), 1u) << key;
        // The platform is part of the key here: the names ending in IOS are present although the
        // template is evaluated for Android.
        EXPECT_EQ(values.count(key + "IOS"), 1u) << key;
    }
    // The 19 keys in two forms make 38. As each was found above, an equal count also proves that
    // the template holds no other key.
    EXPECT_EQ(values.size(), 2 * keys.size());
    const std::string test = "ca-app-pub-3940256099942544/";
    EXPECT_EQ(values.at("InterHigh"), test + "1033173712");
    EXPECT_EQ(values.at("RewardedSimple"), test + "5224354917");
    EXPECT_EQ(values.at("AppOpenLow"), test + "9257395921");
    EXPECT_EQ(values.at("BannerMid"), test + "6300978111");
    // The iOS names hold different sample units from the Android ones above, under the same
    // publisher prefix.
    EXPECT_EQ(values.at("InterHighIOS"), test + "4411468910");
    EXPECT_EQ(values.at("RewardedSimpleIOS"), test + "1712485313");
    EXPECT_EQ(values.at("AppOpenLowIOS"), test + "5575463023");
    EXPECT_EQ(values.at("BannerMidIOS"), test + "2934735716");
    EXPECT_EQ(ConfigValue(values.at("isAdsOn"), ValueSource::RemoteValue).BooleanValue(), true);
    EXPECT_EQ(ConfigValue(values.at("adPriority"), ValueSource::RemoteValue).LongValue(), 0);
}

class RemoteConfigTest : public sdk_test::SdkTest {
protected:
    // Hides the fixture's Install to supply the small template when the test brings neither a
    // template nor a template error. Nothing calls it automatically, so each test on this fixture
    // has to call it before using rc().
    void Install(SdkConfig config = sdk_test::QuickConfig()) {
        if (config.remoteTemplate.parameters.empty() && config.remoteTemplateError.empty()) {
            config.remoteTemplate = PlatformTemplate();
        }
        SdkTest::Install(std::move(config));
    }
    RemoteConfig& rc() { return RemoteConfig::DefaultInstance(); }
    // Fetches and waits for the answer.
    TaskState Fetch(double cacheExpiration = 0.0) {
        // Filled by the callback and watched by the loop below. The default expiration of 0
        // accepts no cached answer, so a plain Fetch() asks the server unless it is throttled.
        std::optional<TaskState> state;
        rc().FetchAsync(cacheExpiration, [&](TaskState s) { state = s; });
        // Stops at the first answer. The limit of 1000 frames turns an answer that never comes
        // into a failed check and not a hang.
        for (int i = 0; i < 1000 && !state; ++i) h.Step();
        EXPECT_TRUE(state.has_value());
        return state.value_or(TaskState::Canceled);
    }
    // True means that newer fetched values took effect. False means that there was nothing new to
    // activate, or that no answer came within one frame.
    bool Activate() {
        std::optional<bool> activated;
        rc().ActivateAsync([&](TaskState, bool a) { activated = a; });
        h.Step();
        return activated.value_or(false);
    }
};

TEST_F(RemoteConfigTest, ValuesComeFromActivatedRemoteThenDefaultsThenStatic) {
    Install();
    bool defaultsSet = false;
    // "unit" is also in the template, so the server's value will replace this one. "appOnly" is
    // left to the game there, so this default stays in use.
    rc().SetDefaultsAsync({{"unit", "in-app"}, {"appOnly", "yes"}},
                          [&](TaskState) { defaultsSet = true; });
    h.Step();
    ASSERT_TRUE(defaultsSet);
    EXPECT_EQ(rc().GetValue("unit").StringValue(), "in-app");
    EXPECT_EQ(rc().GetValue("unit").Source(), ValueSource::DefaultValue);

    EXPECT_EQ(Fetch(), TaskState::Completed);
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(rc().GetValue("unit").StringValue(), "in-app") << "fetched is not active yet";
    EXPECT_TRUE(Activate());
    EXPECT_FALSE(Activate()) << "nothing newer to activate";

    // "droid" belongs to the condition for Android, so the simulated device counts as an Android
    // one under the quick configuration.
    EXPECT_EQ(rc().GetValue("unit").StringValue(), "droid");
    EXPECT_EQ(rc().GetValue("unit").Source(), ValueSource::RemoteValue);
    EXPECT_TRUE(rc().GetValue("appOnly").BooleanValue());
    // Activation does not hide this default, because evaluating the template gave no entry for the
    // key.
    EXPECT_EQ(rc().GetValue("appOnly").Source(), ValueSource::DefaultValue);
    // An unknown key is no error: it reads as an empty text, false and 0, and its source tells it
    // from a real value.
    const ConfigValue missing = rc().GetValue("missing");
    EXPECT_EQ(missing.Source(), ValueSource::StaticValue);
    EXPECT_EQ(missing.StringValue(), "");
    EXPECT_FALSE(missing.BooleanValue());
    EXPECT_EQ(missing.LongValue(), 0);
    // Joins the activated and the default keys in sorted order. "unit" is in both and listed once,
    // and asking for "missing" has not added it.
    EXPECT_EQ(rc().Keys(), (std::vector<std::string>{"appOnly", "isAdsOn", "order", "unit"}));
}

// A remote value that is no boolean word reads as the in-app default would, then as the
// static false; a boolean word from the server wins over the default.
TEST_F(RemoteConfigTest, ARemoteValueThatIsNoBooleanFallsBackToTheDefaultThenStatic) {
    Install();
    // The server will send "droid" for "unit", "second" for "order" and "true" for "isAdsOn". The
    // first two are no boolean words, so the defaults decide them; the third is one and overrules
    // the default "false".
    rc().SetDefaultsAsync({{"unit", "true"}, {"order", "OFF"}, {"isAdsOn", "false"}}, nullptr);
    h.Step();
    ASSERT_EQ(Fetch(), TaskState::Completed);
    ASSERT_TRUE(Activate());
    // The fallback belongs to the conversion and not to the value: the text is still the server's
    // even where the boolean comes from the default.
    EXPECT_EQ(rc().GetValue("unit").StringValue(), "droid");
    EXPECT_TRUE(rc().GetValue("unit").BooleanValue()) << "the default \"true\"";
    EXPECT_FALSE(rc().GetValue("order").BooleanValue()) << "the default \"OFF\"";
    EXPECT_TRUE(rc().GetValue("isAdsOn").BooleanValue()) << "the server's \"true\"";
    struct Case {
        const char* remote;
        std::optional<std::string> fallback;
        bool expected;
    };
    // The server's "no" beats a default of "true", since false words count as answers too. The
    // empty text is also a false word, so it does not fall back. When neither text is a boolean
    // word the result is false.
    const Case cases[] = {
        {"maybe", "yes", true},         {"maybe", "0", false}, {"maybe", std::nullopt, false},
        {"maybe", "also maybe", false}, {"no", "true", false}, {"", "true", false},
        {"Y", "false", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ConfigValue(c.remote, ValueSource::RemoteValue, c.fallback).BooleanValue(),
                  c.expected)
            << c.remote << " / " << c.fallback.value_or("(none)");
    }
}

// Numbers follow the same order: a remote text that is no number reads as the in-app default,
// then as the static 0; a number from the server wins over the default.
TEST(ConfigValueTest, ARemoteValueThatIsNoNumberFallsBackToTheDefaultThenStatic) {
    struct Case {
        const char* remote;
        std::optional<std::string> fallback;
        double expectedDouble;
        std::int64_t expectedLong;
    };
    // Unlike with booleans, an empty text is no number and falls back, here to 7. "1e400" is too
    // large for a double and falls back to 3 in the same way, while " +4 " is accepted with its
    // spaces and sign. A default is cut like a server value, so "1.5" gives 1 as a whole number.
    const Case cases[] = {
        {"30", "5", 30.0, 30},   {"2.75", "5", 2.75, 2},        {"lots", "5", 5.0, 5},
        {"lots", "1.5", 1.5, 1}, {"lots", "also lots", 0.0, 0}, {"lots", std::nullopt, 0.0, 0},
        {"", "7", 7.0, 7},       {"1e400", "3", 3.0, 3},        {" +4 ", "9", 4.0, 4},
    };
    for (const Case& c : cases) {
        const ConfigValue value(c.remote, ValueSource::RemoteValue, c.fallback);
        EXPECT_EQ(value.DoubleValue(), c.expectedDouble)
            << c.remote << " / " << c.fallback.value_or("(none)");
        EXPECT_EQ(value.LongValue(), c.expectedLong)
            << c.remote << " / " << c.fallback.value_or("(none)");
    }
}

TEST_F(RemoteConfigTest, TooManyFetchesAreThrottledUntilTheWindowFrees) {
    auto config = sdk_test::QuickConfig();
    config.sim.firebase.fetchQuota = 3;
    config.sim.firebase.fetchQuotaWindowSeconds = 2.0;
    Install(std::move(config));
    // Read before the first fetch, because the window is measured from that fetch and not from the
    // one that was refused.
    const std::int64_t firstAt = host->WallMillis();
    // These three use up the quota, so the fourth below is the first to be refused.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Fetch(), TaskState::Completed);
    EXPECT_EQ(Fetch(), TaskState::Faulted);
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc().Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    // The window of 2.0 seconds makes the end 2000 milliseconds after the first fetch. The margin
    // of 50 covers the frames that pass before that fetch is counted.
    EXPECT_NEAR(static_cast<double>(rc().Info().throttledEndTimeMillis - firstAt), 2000.0, 50.0);
    // A cached answer needs no server and is never throttled.
    EXPECT_EQ(Fetch(3600.0), TaskState::Completed);
    // The record describes the latest fetch, so the cached success replaces the failure although
    // the window is still closed.
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Success);

    // Passes the 2.0 seconds of the window, so the server can be asked again.
    h.Advance(2.1);
    EXPECT_EQ(Fetch(), TaskState::Completed);
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Success);
}

TEST_F(RemoteConfigTest, ScriptedServerAnswersSetTheTaskStateAndTheInfoRecord) {
    using R = FirebaseSim::FetchResult;
    auto config = sdk_test::QuickConfig();
    config.sim.firebase.throttleSeconds = 1.0;
    // High enough that the quota never refuses a fetch in this test, so the throttling seen below
    // comes from the script.
    config.sim.firebase.fetchQuota = 100;
    // Each fetch that reaches the server takes the next entry, so the order has to match the
    // expected rows.
    config.sim.firebase.fetches = {{R::Failure, 0}, {R::Faulted, 0},   {R::Canceled, 0},
                                   {R::Pending, 0}, {R::Throttled, 0}, {R::Success, 0}};
    Install(std::move(config));
    struct Expect {
        TaskState state;
        LastFetchStatus status;
        FetchFailureReason reason;
    };
    // The task state and the record are separate: a scripted failure can still complete its task,
    // and only the record shows that it failed. Canceled and pending answers give no failure
    // reason, which reads as Invalid.
    const std::vector<Expect> expected = {
        {TaskState::Completed, LastFetchStatus::Failure, FetchFailureReason::Error},
        {TaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Error},
        {TaskState::Canceled, LastFetchStatus::Failure, FetchFailureReason::Invalid},
        {TaskState::Completed, LastFetchStatus::Pending, FetchFailureReason::Invalid},
        {TaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
        // Still inside the throttle time: held without reaching the server.
        {TaskState::Faulted, LastFetchStatus::Failure, FetchFailureReason::Throttled},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Fetch(), expected[i].state);
        EXPECT_EQ(rc().Info().lastFetchStatus, expected[i].status);
        EXPECT_EQ(rc().Info().lastFetchFailureReason, expected[i].reason);
    }
    // The time moves only with a successful fetch, so six fetches without one leave it at 0.
    EXPECT_EQ(rc().Info().fetchTimeMillis, 0) << "no fetch has succeeded";
    // Passes the throttle time of 1.0 second. The sixth fetch never reached the server, so the
    // scripted success is still unused and answers the next one.
    h.Advance(1.1);
    EXPECT_EQ(Fetch(), TaskState::Completed);
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_GT(rc().Info().fetchTimeMillis, 0);
}

TEST_F(RemoteConfigTest, AMalformedTemplateFailsTheFetchAndTheDefaultsStay) {
    auto config = sdk_test::QuickConfig();
    // Set in place of a template. The fixture's Install sees the error and does not put the small
    // template in, which would otherwise give the fetch something to return.
    config.remoteTemplateError = "remote.json: line 1, column 2: syntax error";
    Install(std::move(config));
    rc().SetDefaultsAsync({{"isAdsOn", "false"}}, nullptr);
    EXPECT_EQ(Fetch(), TaskState::Faulted);
    EXPECT_EQ(rc().Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc().Info().lastFetchFailureReason, FetchFailureReason::Error);
    // The failed fetch left nothing to activate, so the default set above is still the value in
    // use.
    EXPECT_FALSE(Activate());
    EXPECT_EQ(rc().GetValue("isAdsOn").Source(), ValueSource::DefaultValue);
}

}  // namespace
