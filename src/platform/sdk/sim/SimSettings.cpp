/*
 * Turns the JSON settings text into a SimSettings and picks which scripted answer belongs to a
 * given request number. Loading runs from LoadSimSettings through ParseSimSettings to one reader
 * per section, and the readers write straight into fields that already hold their defaults, so a
 * key left out changes nothing. They share one pattern: wrap the object in an ObjectReader, ask
 * for the known keys, then call Finish to refuse the rest. The first JsonProblem ends the whole
 * read, and the caller gets plain defaults with the message. The lookups at the end keep no count
 * of their own: the request number comes from the caller.
 */
#include "platform/sdk/sim/SimSettings.h"

#include <limits>

#include "platform/sdk/sim/JsonRead.h"

namespace engine::sdk {

using json_read::JsonProblem;
using json_read::ObjectReader;
using nlohmann::json;

namespace {

// One hour in seconds. It bounds the form time and the full-screen times as well as the latencies.
constexpr double kMaxLatency = 3600.0;
constexpr double kMaxWeight = 1e6;

// A well-mixed 64-bit value from a counter (splitmix64's finaliser).
std::uint64_t Mix(std::uint64_t x) {
    // The later steps all map 0 to 0, so without this addition the default seed 0 with request 0
    // would not be mixed at all. Unsigned overflow wraps, which the multiplications rely on.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

void ReadOutcome(const json& j, const std::string& place, AdOutcome& out) {
    ObjectReader r(j, place);
    r.Choice("result", out.kind,
             {{"fill", AdOutcome::Kind::Fill},
              {"no_fill", AdOutcome::Kind::NoFill},
              {"error", AdOutcome::Kind::Error}});
    r.Number("latency", out.latency, 0.0, kMaxLatency);
    r.Text("message", out.message);
    r.Number("weight", out.weight, 0.0, kMaxWeight);
    r.Finish();
}

// `out` already holds the values to fall back on: the struct's defaults for the default unit, a
// copy of the default unit for a listed one.
void ReadUnit(const json& j, const std::string& place, AdUnitSim& out) {
    ObjectReader r(j, place);
    // Has to be read before the outcomes, because the loop over them looks at out.random to decide
    // whether a weight is allowed.
    r.Bool("random", out.random);
    long long seed = static_cast<long long>(out.seed);
    // The reader works on a signed type, so a file can give seeds from 0 to 2^63 - 1 only.
    r.Integer("seed", seed, 0, std::numeric_limits<long long>::max());
    out.seed = static_cast<std::uint64_t>(seed);
    if (const json* list = r.Find("outcomes")) {
        if (!list->is_array() || list->empty()) {
            throw JsonProblem{r.PlaceOf("outcomes"), "expected a list of at least one outcome"};
        }
        // The list replaces the inherited one as a whole: entries start from a fresh AdOutcome,
        // not from the default unit's outcome at the same position.
        out.outcomes.assign(list->size(), AdOutcome{});
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string at = r.PlaceOf("outcomes") + "/" + std::to_string(i);
            ReadOutcome((*list)[i], at, out.outcomes[i]);
            // A weight in an ordered list would silently mean nothing.
            if (!out.random && (*list)[i].contains("weight")) {
                throw JsonProblem{at + "/weight", "a weight needs \"random\": true on the unit"};
            }
        }
    }
    // Checked even when this unit has no "outcomes" key, since `random` may be newly set over an
    // inherited list. Weights cannot be negative here, so a total of 0 means that no outcome could
    // be drawn.
    if (out.random) {
        double total = 0.0;
        for (const AdOutcome& o : out.outcomes) total += o.weight;
        if (total <= 0.0) {
            throw JsonProblem{r.PlaceOf("outcomes"),
                              "a random draw needs an outcome with a weight above 0"};
        }
    }
    long long micros = out.revenueMicros;
    r.Integer("revenueMicros", micros, 0, std::numeric_limits<std::int64_t>::max());
    out.revenueMicros = micros;
    r.Text("currency", out.currency);
    r.Number("revenueUsd", out.revenueUsd, 0.0, 1e6);
    r.Text("network", out.network);
    r.Finish();
}

// The default unit is read first, wherever it stands in the file, because each listed unit starts
// as a copy of it. If defaultUnit sets "network" and a unit sets only "revenueUsd", that unit
// keeps the default unit's network.
void ReadUnits(ObjectReader& r, AdUnitSim& defaultUnit, std::map<std::string, AdUnitSim>& units) {
    if (const json* d = r.Find("defaultUnit")) ReadUnit(*d, r.PlaceOf("defaultUnit"), defaultUnit);
    if (const json* list = r.Find("units")) {
        ObjectReader byName(*list, r.PlaceOf("units"));
        for (const auto& [unitId, unit] : list->items()) {
            AdUnitSim sim = defaultUnit;
            ReadUnit(unit, byName.PlaceOf(unitId), sim);
            units[unitId] = sim;
            byName.Find(unitId);
        }
    }
}

// Takes the parent's reader so that "fullScreen" is marked as known there before the parent calls
// Finish.
void ReadFullScreen(ObjectReader& r, FullScreenSim& out) {
    if (const json* f = r.Find("fullScreen")) {
        ObjectReader fr(*f, r.PlaceOf("fullScreen"));
        fr.Number("closeButtonSeconds", out.closeButtonSeconds, 0.0, kMaxLatency);
        // The range reaches below 0 so that a file can write -1 to turn the automatic close off.
        fr.Number("autoCloseSeconds", out.autoCloseSeconds, -1.0, kMaxLatency);
        fr.Finish();
    }
}

void ReadAdMob(const json& j, AdMobSim& out) {
    // The place must match the key in the root object, since messages are built from it: a stray
    // weight in the first outcome of unit "a" is reported at /admob/units/a/outcomes/0/weight.
    ObjectReader r(j, "/admob");
    r.Number("initLatency", out.initLatency, 0.0, kMaxLatency);
    ReadUnits(r, out.defaultUnit, out.units);
    ReadFullScreen(r, out.fullScreen);
    r.Text("rewardType", out.rewardType);
    r.Number("rewardAmount", out.rewardAmount, 0.0, 1e9);
    r.Number("inspectorLatency", out.inspectorLatency, 0.0, kMaxLatency);
    r.Finish();
}

void ReadMax(const json& j, MaxSim& out) {
    ObjectReader r(j, "/max");
    r.Number("initLatency", out.initLatency, 0.0, kMaxLatency);
    ReadUnits(r, out.defaultUnit, out.units);
    ReadFullScreen(r, out.fullScreen);
    r.Text("rewardLabel", out.rewardLabel);
    r.Int("rewardAmount", out.rewardAmount, 0, 1000000000);
    r.Text("countryCode", out.countryCode);
    r.Finish();
}

void ReadConsent(const json& j, ConsentSim& out) {
    using C = ConsentSim;
    ObjectReader r(j, "/consent");
    r.Choice("region", out.region,
             {{"EEA", C::Region::EEA},
              {"NotEEA", C::Region::NotEEA},
              {"RegulatedUSState", C::Region::RegulatedUSState},
              {"Other", C::Region::Other}});
    r.Bool("testDevice", out.testDevice);
    r.Choice("update", out.update,
             {{"ok", C::UpdateResult::Ok},
              {"internet_error", C::UpdateResult::InternetError},
              {"internal_error", C::UpdateResult::InternalError},
              {"timeout", C::UpdateResult::Timeout}});
    r.Number("updateLatency", out.updateLatency, 0.0, kMaxLatency);
    r.Choice("formAnswer", out.formAnswer,
             {{"consent", C::Answer::Consent},
              {"do_not_consent", C::Answer::DoNotConsent},
              {"dismiss", C::Answer::Dismiss}});
    r.Number("formSeconds", out.formSeconds, 0.0, kMaxLatency);
    r.Finish();
}

void ReadFirebase(const json& j, FirebaseSim& out) {
    using F = FirebaseSim::FetchResult;
    ObjectReader r(j, "/firebase");
    // The setting is kept as text, so each name maps to itself and Choice serves as the list of
    // accepted spellings. They must match letter for letter, UnavilableMissing included.
    r.Choice("dependencyStatus", out.dependencyStatus,
             {{"Available", std::string("Available")},
              {"UnavailableDisabled", std::string("UnavailableDisabled")},
              {"UnavailableInvalid", std::string("UnavailableInvalid")},
              {"UnavilableMissing", std::string("UnavilableMissing")},
              {"UnavailablePermission", std::string("UnavailablePermission")},
              {"UnavailableUpdaterequired", std::string("UnavailableUpdaterequired")},
              {"UnavailableUpdating", std::string("UnavailableUpdating")},
              {"UnavailableOther", std::string("UnavailableOther")}});
    r.Number("dependencyLatency", out.dependencyLatency, 0.0, kMaxLatency);
    if (const json* list = r.Find("fetches")) {
        if (!list->is_array() || list->empty()) {
            throw JsonProblem{r.PlaceOf("fetches"), "expected a list of at least one fetch"};
        }
        // Replaces the single default fetch. An empty object in the list stands for a success
        // after 0.5 seconds.
        out.fetches.assign(list->size(), FirebaseSim::Fetch{});
        for (std::size_t i = 0; i < list->size(); ++i) {
            ObjectReader fr((*list)[i], r.PlaceOf("fetches") + "/" + std::to_string(i));
            fr.Choice("result", out.fetches[i].result,
                      {{"success", F::Success},
                       {"failure", F::Failure},
                       {"throttled", F::Throttled},
                       {"pending", F::Pending},
                       {"canceled", F::Canceled},
                       {"faulted", F::Faulted}});
            fr.Number("latency", out.fetches[i].latency, 0.0, kMaxLatency);
            fr.Finish();
        }
    }
    r.Number("throttleSeconds", out.throttleSeconds, 0.0, 7.0 * 24 * 3600);
    r.Int("fetchQuota", out.fetchQuota, 1, 1000000);
    r.Number("fetchQuotaWindowSeconds", out.fetchQuotaWindowSeconds, 1.0, 7.0 * 24 * 3600);
    r.Number("taskLatency", out.taskLatency, 0.0, kMaxLatency);
    r.Finish();
}

void ReadGameAnalytics(const json& j, GameAnalyticsSim& out) {
    ObjectReader r(j, "/gameAnalytics");
    r.Number("sendIntervalSeconds", out.sendIntervalSeconds, 0.01, 3600.0);
    r.Int("maxBatch", out.maxBatch, 1, 500);
    r.Bool("collectorReachable", out.collectorReachable);
    r.Finish();
}

}  // namespace

// The reference points into `outcomes` or to a static, so it holds only while the unit's list is
// left unchanged.
const AdOutcome& AdUnitSim::OutcomeAt(std::size_t index) const {
    static const AdOutcome kFill{};
    if (outcomes.empty()) return kFill;
    // The empty case must be handled before this, as size() - 1 would wrap around. With two
    // outcomes, requests 0, 1 and 5 get entries 0, 1 and 1.
    if (!random) return outcomes[std::min(index, outcomes.size() - 1)];
    // The index is mixed before it meets the seed: with a plain seed ^ index, seed 1 at request 0
    // and seed 0 at request 1 would draw the same value.
    double total = 0.0;
    for (const AdOutcome& o : outcomes) total += o.weight;
    // 53 random bits give a uniform point in [0, total).
    const double unit = static_cast<double>(Mix(seed ^ Mix(index)) >> 11) * 0x1.0p-53;
    double point = unit * total;
    // Walks the weights as segments laid end to end. With weights 1 and 3 and a unit value of 0.5
    // the point is 2: not below 1, so it drops to 1, which is below 3, and the second outcome is
    // taken. A weight of 0 is never chosen here because the point does not go below 0.
    for (const AdOutcome& o : outcomes) {
        if (point < o.weight) return o;
        point -= o.weight;
    }
    // Rounding can leave the point at the very end: the last outcome with a weight takes it.
    for (auto it = outcomes.rbegin(); it != outcomes.rend(); ++it) {
        if (it->weight > 0.0) return *it;
    }
    // Reached only when no outcome has a weight above 0, which ReadUnit refuses but settings
    // filled in by code can still hold.
    return outcomes.back();
}

// An unlisted identifier is not an error; it gets the default unit. The reference points into this
// object.
const AdUnitSim& AdMobSim::Unit(const std::string& unitId) const {
    const auto it = units.find(unitId);
    return it == units.end() ? defaultUnit : it->second;
}

const AdUnitSim& MaxSim::Unit(const std::string& unitId) const {
    const auto it = units.find(unitId);
    return it == units.end() ? defaultUnit : it->second;
}

// Follows the ordered case of OutcomeAt: past the end the last fetch repeats, and an empty list
// counts as a success.
const FirebaseSim::Fetch& FirebaseSim::FetchAt(std::size_t index) const {
    static const Fetch kSuccess{};
    if (fetches.empty()) return kSuccess;
    return fetches[std::min(index, fetches.size() - 1)];
}

SimLoadResult ParseSimSettings(const std::string& text, const std::string& fileName) {
    SimLoadResult result;
    result.error = json_read::ReadDocument(text, fileName, [&](const json& root) {
        ObjectReader r(root, "");
        SimSettings& out = result.settings;
        // The order of these calls, not the order in the file, decides which problem is reported
        // first when several sections have one.
        if (const json* j = r.Find("admob")) ReadAdMob(*j, out.admob);
        if (const json* j = r.Find("max")) ReadMax(*j, out.max);
        if (const json* j = r.Find("consent")) ReadConsent(*j, out.consent);
        if (const json* j = r.Find("firebase")) ReadFirebase(*j, out.firebase);
        if (const json* j = r.Find("gameAnalytics")) ReadGameAnalytics(*j, out.gameAnalytics);
        // Asked for only to mark the key as known, so that Finish accepts a note at the top of the
        // file. Its value is ignored.
        r.Find("comment");
        r.Finish();
    });
    // The sections are filled in as they are read, so a good "admob" before a bad "max" would
    // otherwise leave a mix of file values and defaults.
    if (!result.error.empty()) result.settings = SimSettings{};
    return result;
}

SimLoadResult LoadSimSettings(const std::string& path) {
    std::string text;
    std::string error;
    if (!json_read::ReadFile(path, text, error)) return {SimSettings{}, path + ": " + error};
    return ParseSimSettings(text, path);
}

}  // namespace engine::sdk
