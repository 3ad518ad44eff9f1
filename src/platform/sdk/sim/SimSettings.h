#pragma once
// What the stand-ins of the outside services answer. Read from a JSON file at start-up (the
// shipped defaults are assets/sdk_sim.json) and changed freely by tests, which script the
// answers through these fields. Every latency is in real seconds.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine::sdk {

// One answer to an ad request.
struct AdOutcome {
    enum class Kind { Fill, NoFill, Error };
    Kind kind = Kind::Fill;
    double latency = 0.5;  // seconds from the request to its answer
    std::string message;   // error text; empty = the network's usual text for the kind
    double weight = 1.0;   // share of a random draw (units with `random` only)
};

// How one ad unit answers. Requests take the outcomes in order and the last one then repeats;
// with `random`, each request draws one outcome by weight instead. The draw depends only on
// the seed and the request's number, so a run with the same seed gets the same answers.
struct AdUnitSim {
    std::vector<AdOutcome> outcomes{AdOutcome{}};
    bool random = false;                // draw each answer at random by the outcomes' weights
    std::uint64_t seed = 0;             // of the random draw
    std::int64_t revenueMicros = 1500;  // AdMob paid value per impression, in micros
    std::string currency = "USD";       // AdMob paid currency code
    double revenueUsd = 0.0015;         // MAX revenue per impression, in US dollars
    std::string network = "AppLovin";   // MAX network name of the filled ad

    // The outcome of request number `index` (0 = the first).
    const AdOutcome& OutcomeAt(std::size_t index) const;
};

struct FullScreenSim {
    double closeButtonSeconds = 5.0;  // the close button appears (and a rewarded ad's video ends)
    double autoCloseSeconds = 6.0;    // a headless run closes the ad by itself; <= 0: never
};

struct AdMobSim {
    double initLatency = 0.3;
    AdUnitSim defaultUnit;                   // for units not listed below
    std::map<std::string, AdUnitSim> units;  // by ad unit identifier
    FullScreenSim fullScreen;
    std::string rewardType = "Reward";
    double rewardAmount = 10.0;
    double inspectorLatency = 0.2;

    const AdUnitSim& Unit(const std::string& unitId) const;
};

struct MaxSim {
    double initLatency = 0.3;
    AdUnitSim defaultUnit;
    std::map<std::string, AdUnitSim> units;
    FullScreenSim fullScreen;
    std::string rewardLabel = "coins";
    int rewardAmount = 1;
    std::string countryCode = "DE";

    const AdUnitSim& Unit(const std::string& unitId) const;
};

struct ConsentSim {
    enum class Region { EEA, NotEEA, RegulatedUSState, Other };
    enum class UpdateResult { Ok, InternetError, InternalError, Timeout };
    enum class Answer { Consent, DoNotConsent, Dismiss };
    Region region = Region::EEA;  // where the device is, when no debug geography applies
    bool testDevice = true;       // an emulator counts as a test device: debug settings apply
    UpdateResult update = UpdateResult::Ok;
    double updateLatency = 0.3;
    Answer formAnswer = Answer::Consent;  // the headless player's answer to the form
    double formSeconds = 1.0;             // how long the headless player takes to answer
};

struct FirebaseSim {
    enum class FetchResult { Success, Failure, Throttled, Pending, Canceled, Faulted };
    struct Fetch {
        FetchResult result = FetchResult::Success;
        double latency = 0.5;
    };
    std::string dependencyStatus = "Available";  // a DependencyStatus name
    double dependencyLatency = 0.2;
    std::vector<Fetch> fetches{Fetch{}};  // server fetches in order; the last one repeats
    double throttleSeconds = 3600.0;      // how long a throttled answer holds further fetches
    int fetchQuota = 5;                   // server fetches allowed per quota window
    double fetchQuotaWindowSeconds = 3600.0;
    double taskLatency = 0.05;  // defaults, activation and cached fetches

    const Fetch& FetchAt(std::size_t index) const;
};

struct GameAnalyticsSim {
    double sendIntervalSeconds = 8.0;  // batches leave the queue this often (real time)
    int maxBatch = 500;
    bool collectorReachable = true;  // false: batches stay queued
};

struct SimSettings {
    AdMobSim admob;
    MaxSim max;
    ConsentSim consent;
    FirebaseSim firebase;
    GameAnalyticsSim gameAnalytics;
};

struct SimLoadResult {
    SimSettings settings;
    std::string error;  // "FILE: PLACE: PROBLEM"; empty when the file was good
};

// Reads the simulation settings. Keys left out keep the defaults above; unknown keys and
// wrong types are errors that name the file and the place.
SimLoadResult LoadSimSettings(const std::string& path);
SimLoadResult ParseSimSettings(const std::string& text, const std::string& fileName);

}  // namespace engine::sdk
