// One frame of the engine with 1,000 behaviours and 200 running routines.

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"

using namespace engine;

namespace {

class Idle : public Behaviour {
public:
    float total = 0.0f;
    void Update() override { total += Time::deltaTime(); }
};

class Waiter : public Behaviour {
public:
    // Never returns: each turn suspends for `period` seconds and then waits again, so the routine
    // stays live for the whole run.
    Routine Loop(float period) {
        for (;;) co_await WaitSeconds(period);
    }
};

void BM_Frame_1000Behaviours_200Routines(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("bench");
    for (int i = 0; i < 1000; ++i) scene.CreateObject("idle").AddComponent<Idle>();
    for (int i = 0; i < 200; ++i) {
        auto& w = scene.CreateObject("waiter").AddComponent<Waiter>();
        // Periods run from 0.05 s (i = 0) to 0.14 s (i = 9) and then repeat, so 20 routines share
        // each one and the ten groups wait for different times.
        w.StartRoutine(w.Loop(0.05f + 0.01f * static_cast<float>(i % 10)));
    }
    // One frame runs before the timed loop, so the work of a first frame stays out of the
    // measurement.
    engine.Frame();
    for (auto _ : state) engine.Frame();
    state.counters["routines"] = engine.routines().liveCount();
}
BENCHMARK(BM_Frame_1000Behaviours_200Routines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
