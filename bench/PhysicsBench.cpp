// A room of 100 static boxes (furniture and walls) and 20 bodies in motion (thrown objects
// kept bouncing): one physics step with its contacts delivered (goal: under 100
// microseconds), and the per-frame queries of the player's hand and the hiding boxes.

#include <benchmark/benchmark.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;

namespace {

class Listener : public Behaviour {
public:
    int contacts = 0;
    void OnCollisionEnter(const Collision&) override { ++contacts; }
};

std::vector<Rigidbody*> BuildRoom(Engine& engine, Scene& scene) {
    std::vector<Rigidbody*> moving;
    {
        Engine::BuildScope build(engine);
        SceneObject& floor = scene.CreateObject("Floor");
        floor.transform().SetPosition(Vector3(0.0f, -0.5f, 0.0f));
        floor.AddComponent<BoxCollider>().size = Vector3(40.0f, 1.0f, 40.0f);
        for (int i = 1; i < 100; ++i) {
            SceneObject& o = scene.CreateObject("Furniture");
            o.transform().SetPosition(Vector3(static_cast<float>(i % 10) * 3.0f - 13.5f, 0.5f,
                                              static_cast<float>(i / 10) * 3.0f - 13.5f));
            o.AddComponent<BoxCollider>().size =
                Vector3(1.0f, 1.0f + static_cast<float>(i % 3), 1.0f);
        }
        for (int i = 0; i < 20; ++i) {
            SceneObject& o = scene.CreateObject("Thrown");
            o.transform().SetPosition(Vector3(static_cast<float>(i % 5) * 3.0f - 6.0f,
                                              2.0f + 0.3f * static_cast<float>(i),
                                              static_cast<float>(i / 5) * 3.0f - 4.5f));
            o.AddComponent<SphereCollider>().radius = 0.2f;
            o.AddComponent<Listener>();
            moving.push_back(&o.AddComponent<Rigidbody>());
        }
    }
    engine.Frame();
    return moving;
}

void BM_PhysicsStep_100Static_20Moving(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("bench");
    const std::vector<Rigidbody*> moving = BuildRoom(engine, scene);
    PhysicsWorld& world = scene.GetOrAddSystem<PhysicsWorld>();
    int step = 0;
    for (auto _ : state) {
        // Keep every body moving: throw each one up again once it has nearly stopped.
        for (std::size_t i = 0; i < moving.size(); ++i) {
            if ((step + static_cast<int>(i)) % 40 == 0) {
                moving[i]->SetVelocity(Vector3(1.0f, 4.0f, -0.5f));
            }
        }
        world.FixedStep(0.02f);
        ++step;
    }
    state.counters["bodies"] = static_cast<double>(world.bodyCount());
}
BENCHMARK(BM_PhysicsStep_100Static_20Moving)->Unit(benchmark::kMicrosecond);

// One frame's queries: the hand's sphere cast and thin ray, the ground check, three boxes'
// player detection.
void BM_PhysicsQueries_Frame(benchmark::State& state) {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("bench");
    BuildRoom(engine, scene);
    PhysicsWorld& world = scene.GetOrAddSystem<PhysicsWorld>();
    const Vector3 eye(0.5f, 1.2f, -12.0f);
    int found = 0;
    for (auto _ : state) {
        found += world.SphereCast(eye, 0.2f, kForward, 3.0f).has_value() ? 1 : 0;
        found += world.Raycast(eye, kForward, 3.0f).has_value() ? 1 : 0;
        found += static_cast<int>(world.OverlapSphere(Vector3(0.5f, 0.14f, -12.0f), 0.5f).size());
        for (int box = 0; box < 3; ++box) {
            found += static_cast<int>(
                world.OverlapSphere(Vector3(static_cast<float>(box) * 6.0f, 0.5f, 0.0f), 3.0f)
                    .size());
        }
    }
    benchmark::DoNotOptimize(found);
}
BENCHMARK(BM_PhysicsQueries_Frame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
