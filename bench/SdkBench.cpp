// The outside services' stand-ins on the game's hot paths: an analytics event (checked and
// written to the events file), a GameAnalytics event (committed to the store before the call
// returns), and reading a remote value as a boolean and a number.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"

namespace {

using namespace engine::sdk;

class Services {
public:
    Services() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "mc-sdk-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        SdkConfig config;
        config.dataDir = dir_;
        InstallSdk(*engine_, std::move(config));
    }
    ~Services() {
        engine_.reset();  // its last batch goes out before the folder is removed
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }

private:
    engine::LogCapture quiet_;
    std::unique_ptr<engine::Engine> engine_ = std::make_unique<engine::Engine>();
    std::string dir_;
};

void BM_AnalyticsEventWithParameters(benchmark::State& state) {
    Services services;
    const std::vector<firebase::Parameter> params = {{"ad_platform", "Admob"},
                                                     {"ad_source", "Simple Admob"},
                                                     {"ad_format", "Admob_Banner"},
                                                     {"value", 0.0015},
                                                     {"currency", "USD"}};
    for (auto _ : state) firebase::Analytics::LogEvent("paid_ad_impression", params);
}
BENCHMARK(BM_AnalyticsEventWithParameters);

void BM_GameAnalyticsDurableDesignEvent(benchmark::State& state) {
    Services services;
    gameanalytics::GameAnalytics::Initialize(std::string(32, 'a'), std::string(40, 'b'));
    for (auto _ : state)
        gameanalytics::GameAnalytics::NewDesignEvent("GD_Other_VaseBreak_TaskCompleted");
}
BENCHMARK(BM_GameAnalyticsDurableDesignEvent)->Unit(benchmark::kMicrosecond);

void BM_RemoteValueConversions(benchmark::State& state) {
    const firebase::ConfigValue flag("TRUE", firebase::ValueSource::RemoteValue);
    const firebase::ConfigValue number("1.9", firebase::ValueSource::RemoteValue);
    for (auto _ : state) {
        benchmark::DoNotOptimize(flag.BooleanValue());
        benchmark::DoNotOptimize(number.LongValue());
    }
}
BENCHMARK(BM_RemoteValueConversions);

}  // namespace

BENCHMARK_MAIN();
