/*
 * Checks how the simulation settings are read from JSON: the shipped files, scripted outcomes,
 * seeded random draws and the texts of errors. The tests look at the error string, which is empty
 * on success, and then at the settings that came with it. They call the parser and the loader
 * directly, so no engine or service is installed.
 */
#include "SdkFixture.h"
#include "platform/sdk/sim/SimSettings.h"

using namespace engine::sdk;

namespace {

TEST(SimSettingsTest, TheShippedSettingsAreValid) {
    const auto load = LoadSimSettings(sdk_test::SourceDir() + "/assets/sdk_sim.json");
    EXPECT_EQ(load.error, "");
    EXPECT_EQ(load.settings.firebase.dependencyStatus, "Available");
    // The everyday settings have to stay scripted, so that a run gives the same ad answers each
    // time; drawing belongs to the soak file below.
    EXPECT_FALSE(load.settings.admob.defaultUnit.random);
    // The long runs' settings, where every ad answer is drawn.
    const auto soak = LoadSimSettings(sdk_test::SourceDir() + "/assets/sdk_sim_soak.json");
    EXPECT_EQ(soak.error, "");
    EXPECT_TRUE(soak.settings.admob.defaultUnit.random);
    EXPECT_TRUE(soak.settings.max.defaultUnit.random);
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
    // Index 9 lies past the three scripted outcomes and reads as the last one, index 2.
    EXPECT_EQ(unit.OutcomeAt(9).kind, AdOutcome::Kind::Fill);
    EXPECT_EQ(unit.revenueMicros, 2000);
    // A unit that the file does not list takes the default unit's script, which fills when the
    // file leaves it out.
    EXPECT_EQ(load.settings.admob.Unit("other").OutcomeAt(0).kind, AdOutcome::Kind::Fill);
    EXPECT_EQ(load.settings.consent.region, ConsentSim::Region::NotEEA);
    EXPECT_EQ(load.settings.consent.update, ConsentSim::UpdateResult::InternetError);
    EXPECT_EQ(load.settings.firebase.FetchAt(0).result, FirebaseSim::FetchResult::Throttled);
    // Server fetches follow the same rule as ads: index 5 of a list of two reads the second entry.
    EXPECT_EQ(load.settings.firebase.FetchAt(5).result, FirebaseSim::FetchResult::Success);
}

TEST(SimSettingsTest, ARandomUnitDrawsByWeightTheSameWayForTheSameSeed) {
    auto unitOf = [](const std::string& seed) {
        // The seed is spliced between two raw strings without quotes, so the parser sees a JSON
        // number and not a text.
        const auto load = ParseSimSettings(
            R"({"max": {"defaultUnit": {"random": true, "seed": )" + seed + R"(, "outcomes": [
            {"result": "fill", "weight": 3}, {"result": "error", "weight": 0},
            {"result": "no_fill", "weight": 1}]}}})",
            "sim.json");
        // The ASSERT macros return without a value and would not compile in a lambda that returns
        // one, so this check has to be an EXPECT.
        EXPECT_EQ(load.error, "");
        return load.settings.max.defaultUnit;
    };
    const AdUnitSim a = unitOf("7");
    const AdUnitSim sameSeed = unitOf("7");
    const AdUnitSim otherSeed = unitOf("8");
    int fills = 0;
    int errors = 0;
    int differs = 0;
    constexpr int kDraws = 2000;
    for (std::size_t i = 0; i < kDraws; ++i) {
        // A draw is looked up by its index, so two units with equal seeds must agree at each index
        // and not just in their totals.
        const AdOutcome::Kind kind = a.OutcomeAt(i).kind;
        fills += kind == AdOutcome::Kind::Fill ? 1 : 0;
        errors += kind == AdOutcome::Kind::Error ? 1 : 0;
        differs += kind != otherSeed.OutcomeAt(i).kind ? 1 : 0;
        ASSERT_EQ(kind, sameSeed.OutcomeAt(i).kind) << "draw " << i;
    }
    EXPECT_EQ(errors, 0);  // a weight of 0 is never drawn
    // Weights 3 and 1 make a fill 3/4 of the draws, about 1500 of 2000. The limits work out at
    // 1400 and 1600, which leaves room for chance but would catch weights that are ignored.
    EXPECT_GT(fills, kDraws * 70 / 100);
    EXPECT_LT(fills, kDraws * 80 / 100);
    // Two unrelated sequences with these weights differ in about 2 * 3/4 * 1/4 = 3/8 of the draws,
    // near 750. More than 200 is enough to show that the seed matters.
    EXPECT_GT(differs, kDraws / 10);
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
        {R"({"max": {"defaultUnit": {"outcomes": [{"result": "fill", "weight": 2}]}}})",
         "sim.json: at /max/defaultUnit/outcomes/0/weight: a weight needs \"random\": true"},
        {R"({"max": {"defaultUnit": {"random": true, "outcomes": [{"weight": 0}]}}})",
         "sim.json: at /max/defaultUnit/outcomes: a random draw needs an outcome with a weight"},
        {R"({"admob": {"units": {"u": {"random": true, "outcomes": [{"weight": -1}]}}}})",
         "sim.json: at /admob/units/u/outcomes/0/weight: expected a number from 0 to"},
        {R"({"admob": {"defaultUnit": {"random": "yes"}}})",
         "sim.json: at /admob/defaultUnit/random: expected"},
        {R"({"admob": {"defaultUnit": {"random": true, "seed": -3}}})",
         "sim.json: at /admob/defaultUnit/seed: expected a whole number from 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto load = ParseSimSettings(c.text, "sim.json");
        // Searching backwards from position 0 can match at the very start only, so 0 means that
        // the error begins with the expected text.
        EXPECT_EQ(load.error.rfind(c.expected, 0), 0u) << load.error;
    }
    EXPECT_EQ(LoadSimSettings("/nonexistent/sim.json").error,
              "/nonexistent/sim.json: cannot be read");
}

}  // namespace
