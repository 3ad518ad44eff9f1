// The navigation mesh of the benchmark house: baking it, and path queries across it.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "HouseData.h"
#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

using namespace engine;

namespace {

// Times two things on one house layout: baking the navmesh, and searching for paths across a mesh
// baked once beforehand. Both benchmarks take the layout from House, whose static local is filled
// on the first call and handed out by reference afterwards, so the files are read outside the
// timed loops. A failed load prints the loader's message and ends the process with status 2, so a
// caller never receives an absent layout. Each benchmark builds its own engine and scene, and the
// house must be added to the scene before Bake is called.
const house_bench::HouseData& House() {
    static const house_bench::HouseData house = [] {
        std::string error;
        const std::string dir = house_bench::DefaultDataDir();
        auto loaded = house_bench::Load(dir + "/house_bench_v1.json",
                                        dir + "/house_bench_v1.resolved.json", error);
        if (!loaded) {
            std::fprintf(stderr, "%s\n", error.c_str());
            std::exit(2);
        }
        return *loaded;
    }();
    return house;
}

void BM_NavMeshBake_House(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("house");
    house_bench::AddHouse(scene, House());
    auto& mesh = scene.GetOrAddSystem<NavMesh>();
    for (auto _ : state) {
        if (!mesh.Bake(House().nav)) state.SkipWithError("bake failed");
    }
    state.counters["polygons"] = mesh.polygonCount();
}
BENCHMARK(BM_NavMeshBake_House)->Unit(benchmark::kMillisecond);

// Paths between the corners of the patrol loop and the middles of its legs: from one room to
// another, round furniture and through doors.
void BM_PathQuery_House(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("house");
    house_bench::AddHouse(scene, House());
    auto& mesh = scene.GetOrAddSystem<NavMesh>();
    if (!mesh.Bake(House().nav)) {
        state.SkipWithError("bake failed");
        return;
    }
    std::vector<Vector3> points = House().patrol;
    const std::size_t n = points.size();
    // The bound is the saved n, not the growing size, so appended midpoints are not averaged in
    // turn, and the modulo closes the loop. With 4 corners, points 4 to 7 are midpoints, and point
    // 7 lies between corners 3 and 0.
    for (std::size_t i = 0; i < n; ++i) points.push_back((points[i] + points[(i + 1) % n]) * 0.5f);
    NavMeshPath path;
    std::size_t i = 0;
    std::size_t failures = 0;
    double corners = 0;
    for (auto _ : state) {
        const Vector3& from = points[i % points.size()];
        const Vector3& to = points[(i * 7 + 3) % points.size()];
        if (!mesh.FindPath(from, to, path)) ++failures;
        corners += static_cast<double>(path.corners.size());
        benchmark::DoNotOptimize(path.corners.data());
        ++i;
    }
    state.counters["failures"] = static_cast<double>(failures);
    state.counters["corners"] = benchmark::Counter(corners, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_PathQuery_House)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
