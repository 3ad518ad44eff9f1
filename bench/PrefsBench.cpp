// A settings toggle writes its key and saves at once, on the main thread: the cost of one
// save is a frame's hitch. Also the cost of a tween phase with many moves running.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/core/Engine.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/tween/Tween.h"

namespace {

void BM_SaveOneChangedKey(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "mc-prefs-bench-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no scratch folder");
        return;
    }
    {
        engine::PreferenceStore store(dir);
        for (int i = 0; i < state.range(0); ++i) store.SetInt("key" + std::to_string(i), i);
        store.Save();
        int value = 0;
        for (auto _ : state) {
            store.SetInt("Music", ++value & 1);
            benchmark::DoNotOptimize(store.Save());
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveOneChangedKey)->Arg(30)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_TweenPhase(benchmark::State& state) {
    engine::Engine engine;
    auto& scene = engine.scenes().CreateScene("Bench");
    auto& tweens = engine.AddService<engine::TweenService>();
    for (int i = 0; i < state.range(0); ++i) {
        auto& object = scene.CreateObject("Moving");
        // Long enough never to finish while measured.
        tweens.MoveLocal(object.transform(), {1, 2, 3}, 1e9f).SetEase(engine::Ease::OutBounce);
    }
    for (auto _ : state) engine.Frame();
}
BENCHMARK(BM_TweenPhase)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
