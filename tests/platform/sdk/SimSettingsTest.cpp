#include "SdkFixture.h"
#include "platform/sdk/sim/SimSettings.h"

using namespace engine::sdk;

namespace {

TEST(SimSettingsTest, TheShippedSettingsAreValid) {
    const auto load = LoadSimSettings(sdk_test::SourceDir() + "/assets/sdk_sim.json");
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.settings.firebase.dependencyStatus, "Available");
}

TEST(SimSettingsTest, ScriptedOutcomesAreReadInOrderAndTheLastRepeats) {
    const auto load = ParseSimSettings(R"({
        "admob": {"units": {"u1": {"outcomes": [{"result": "no_fill", "latency": 1},
                                                {"result": "error", "message": "Network error."},
                                                {"result": "fill"}],
                                   "revenueMicros": 2000}}},
        "consent": {"region": "NotEEA", "update": "internet_error"},
        "firebase": {"fetches": [{"result": "throttled"}, {"result": "success"}]}
    })",
                                       "sim.json");
    ASSERT_EQ(load.error, "");
    const AdUnitSim& unit = load.settings.admob.Unit("u1");
    EXPECT_EQ(unit.OutcomeAt(0).kind, AdOutcome::Kind::NoFill);
    EXPECT_EQ(unit.OutcomeAt(1).message, "Network error.");
    EXPECT_EQ(unit.OutcomeAt(2).kind, AdOutcome::Kind::Fill);
    EXPECT_EQ(unit.OutcomeAt(9).kind, AdOutcome::Kind::Fill);
    EXPECT_EQ(unit.revenueMicros, 2000);
    EXPECT_EQ(load.settings.admob.Unit("other").OutcomeAt(0).kind, AdOutcome::Kind::Fill);
    EXPECT_EQ(load.settings.consent.region, ConsentSim::Region::NotEEA);
    EXPECT_EQ(load.settings.consent.update, ConsentSim::UpdateResult::InternetError);
    EXPECT_EQ(load.settings.firebase.FetchAt(0).result, FirebaseSim::FetchResult::Throttled);
    EXPECT_EQ(load.settings.firebase.FetchAt(5).result, FirebaseSim::FetchResult::Success);
}

TEST(SimSettingsTest, MalformedSettingsNameTheFileAndThePlace) {
    struct Case {
        std::string text, expected;
    };
    const std::vector<Case> cases = {
        {"{\n \"admob\": {\"initLatency\": }\n}", "sim.json: line 2, column 27"},
        {R"({"admob": {"initLatency": "slow"}})",
         "sim.json: at /admob/initLatency: expected a number"},
        {R"({"admob": {"initLatency": -1}})",
         "sim.json: at /admob/initLatency: expected a number from 0 to 3600"},
        {R"({"admob": {"units": {"u": {"outcomes": [{"result": "maybe"}]}}}})",
         "sim.json: at /admob/units/u/outcomes/0/result: expected one of fill, no_fill, error"},
        {R"({"admob": {"units": {"u": {"outcomes": []}}}})",
         "sim.json: at /admob/units/u/outcomes: expected a list of at least one outcome"},
        {R"({"consent": {"regoin": "EEA"}})", "sim.json: at /consent/regoin: unknown setting"},
        {R"({"firebase": {"dependencyStatus": "Fine"}})",
         "sim.json: at /firebase/dependencyStatus: expected one of Available"},
        {R"({"gameAnalytics": {"maxBatch": 501}})",
         "sim.json: at /gameAnalytics/maxBatch: expected a whole number from 1 to 500"},
        {R"({"max": []})", "sim.json: at /max: expected an object"},
        // Well-formed JSON the library cannot hold.
        {R"({"admob": {"initLatency": 1e400}})", "sim.json: number overflow parsing '1e400'"},
        // Nested values are named by kind, never written out (they can be any size).
        {R"({"admob": {"initLatency": [[[0.5]]]}})",
         "sim.json: at /admob/initLatency: expected a number (got a list)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseSimSettings(c.text, "sim.json");
        EXPECT_EQ(load.error.rfind(c.expected, 0), 0u) << load.error;
    }
    EXPECT_EQ(LoadSimSettings("/nonexistent/sim.json").error,
              "/nonexistent/sim.json: cannot be read");
}

}  // namespace
