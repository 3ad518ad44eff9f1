// The service simulation settings reader on arbitrary text. A rejected file names the file
// and leaves every default in place (the start stops with that one line); an accepted one
// keeps every latency and count inside the range the stand-ins schedule with, and every
// ad unit answers with at least one outcome (drawn by weight when the unit is random).

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "platform/sdk/sim/SimSettings.h"

namespace {

using namespace engine::sdk;

constexpr double kHour = 3600.0;

bool Within(double v, double min, double max) {
    return std::isfinite(v) && v >= min && v <= max;
}

void CheckUnit(const AdUnitSim& unit, const std::string& where) {
    FUZZ_CHECK(!unit.outcomes.empty(), where);
    for (const AdOutcome& o : unit.outcomes) FUZZ_CHECK(Within(o.latency, 0, kHour), where);
    FUZZ_CHECK(unit.revenueMicros >= 0, where);
    FUZZ_CHECK(Within(unit.revenueUsd, 0, 1e6), where);
    double total = 0;
    for (const AdOutcome& o : unit.outcomes) {
        FUZZ_CHECK(Within(o.weight, 0, 1e6), where);
        total += o.weight;
    }
    if (!unit.random) {
        // Requests past the list repeat the last outcome.
        FUZZ_CHECK(&unit.OutcomeAt(unit.outcomes.size() + 3) == &unit.outcomes.back(), where);
        return;
    }
    // A random unit can answer at all, never draws an outcome of weight 0, and draws the
    // same outcome for the same request every time.
    FUZZ_CHECK(total > 0, where);
    for (const std::size_t request : {std::size_t{0}, std::size_t{1}, std::size_t{977}}) {
        const AdOutcome& drawn = unit.OutcomeAt(request);
        FUZZ_CHECK(drawn.weight > 0, where);
        FUZZ_CHECK(&unit.OutcomeAt(request) == &drawn, where);
    }
}

void CheckFullScreen(const FullScreenSim& f, const std::string& where) {
    FUZZ_CHECK(Within(f.closeButtonSeconds, 0, kHour), where);
    FUZZ_CHECK(Within(f.autoCloseSeconds, -1, kHour), where);
}

void CheckSettings(const SimSettings& s) {
    FUZZ_CHECK(Within(s.admob.initLatency, 0, kHour));
    FUZZ_CHECK(Within(s.admob.inspectorLatency, 0, kHour));
    FUZZ_CHECK(Within(s.admob.rewardAmount, 0, 1e9));
    CheckUnit(s.admob.defaultUnit, "admob default unit");
    for (const auto& [id, unit] : s.admob.units) CheckUnit(unit, "admob " + id);
    CheckFullScreen(s.admob.fullScreen, "admob");

    FUZZ_CHECK(Within(s.max.initLatency, 0, kHour));
    FUZZ_CHECK(s.max.rewardAmount >= 0);
    CheckUnit(s.max.defaultUnit, "max default unit");
    for (const auto& [id, unit] : s.max.units) CheckUnit(unit, "max " + id);
    CheckFullScreen(s.max.fullScreen, "max");

    FUZZ_CHECK(Within(s.consent.updateLatency, 0, kHour));
    FUZZ_CHECK(Within(s.consent.formSeconds, 0, kHour));

    const FirebaseSim& f = s.firebase;
    FUZZ_CHECK(!f.dependencyStatus.empty());
    FUZZ_CHECK(Within(f.dependencyLatency, 0, kHour));
    FUZZ_CHECK(!f.fetches.empty());
    for (const FirebaseSim::Fetch& fetch : f.fetches) FUZZ_CHECK(Within(fetch.latency, 0, kHour));
    FUZZ_CHECK(&f.FetchAt(f.fetches.size()) == &f.fetches.back());
    FUZZ_CHECK(Within(f.throttleSeconds, 0, 7 * 24 * kHour));
    FUZZ_CHECK(f.fetchQuota >= 1);
    FUZZ_CHECK(Within(f.fetchQuotaWindowSeconds, 1, 7 * 24 * kHour));
    FUZZ_CHECK(Within(f.taskLatency, 0, kHour));

    const GameAnalyticsSim& ga = s.gameAnalytics;
    FUZZ_CHECK(Within(ga.sendIntervalSeconds, 0.01, kHour));
    FUZZ_CHECK(ga.maxBatch >= 1 && ga.maxBatch <= 500);
}

// A rejected file must leave the defaults, not half of what it held.
void CheckDefaults(const SimSettings& s) {
    const SimSettings d;
    FUZZ_CHECK(s.admob.initLatency == d.admob.initLatency && s.admob.units.empty());
    FUZZ_CHECK(s.max.units.empty() && s.max.rewardLabel == d.max.rewardLabel);
    FUZZ_CHECK(s.admob.defaultUnit.outcomes.size() == 1 && s.max.defaultUnit.outcomes.size() == 1);
    FUZZ_CHECK(s.consent.region == d.consent.region &&
               s.consent.formAnswer == d.consent.formAnswer);
    FUZZ_CHECK(s.firebase.fetches.size() == 1 && s.firebase.fetchQuota == d.firebase.fetchQuota);
    FUZZ_CHECK(s.gameAnalytics.maxBatch == d.gameAnalytics.maxBatch);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const SimLoadResult load = ParseSimSettings(text, "sdk_sim.json");
    if (!load.error.empty()) {
        FUZZ_CHECK(fuzzing::StartsWith(load.error, "sdk_sim.json: "), load.error);
        CheckDefaults(load.settings);
        return 0;
    }
    CheckSettings(load.settings);
    return 0;
}
