// The whole-house run: the benchmark house built in the engine and run headless on the manual
// clock, timed frame by frame. Prints one JSON line (see the README, "House benchmark").
//
// Exit status: 0 when the run's checks hold, 1 when one does not, 2 for a bad setting or a
// damaged data file (one line on stderr, nothing else written).

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "HouseData.h"
#include "platform/app/FrameStats.h"
#include "platform/app/ProcessClock.h"
#include "platform/app/ProcessMemory.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

using namespace engine;
using WallClock = std::chrono::steady_clock;

namespace {

double Micros(WallClock::time_point a, WallClock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

std::optional<double> ProcessAgeMs() {
    return engine::MillisecondsSinceProcessStart();
}

// A scene system that notes the time whenever the fixed steps reach it: one is added before
// the physics world and one after, so the pair brackets each physics step.
class StepMark final : public SceneSystem {
public:
    StepMark(WallClock::time_point& at, std::vector<double>* steps,
             const WallClock::time_point* began)
        : at_(at), steps_(steps), began_(began) {}
    void FixedStep(float) override {
        at_ = WallClock::now();
        if (steps_ != nullptr) steps_->push_back(Micros(*began_, at_));
    }

private:
    WallClock::time_point& at_;
    std::vector<double>* steps_;
    const WallClock::time_point* began_;
};

class Idle final : public Behaviour {
public:
    double total = 0.0;
    void Update() override { total += Time::deltaTime(); }
};

// Throws every body every `period` seconds of game time: throw n (from 1) of body k (from 0,
// in the data's order) is an impulse of mass * (h cos a, up, h sin a) with
// a = 2 pi frac(0.6180339887 k + 0.3819660113 n).
class Thrower final : public Behaviour {
public:
    std::vector<Ref<Rigidbody>> bodies;
    float period = 2.0f;
    float speedH = 3.0f;
    float speedUp = 2.0f;
    int throws = 0;

    void Update() override {
        const double now = Engine::Current().clock().timePrecise();
        while (now + 1e-9 >= period * (throws + 1)) {
            ++throws;
            for (std::size_t k = 0; k < bodies.size(); ++k) {
                Rigidbody* body = bodies[k].get();
                if (body == nullptr) continue;
                const double turn = 0.6180339887 * static_cast<double>(k) + 0.3819660113 * throws;
                const auto a =
                    static_cast<float>(2.0 * std::numbers::pi * (turn - std::floor(turn)));
                body->AddForce(
                    body->mass * Vector3(speedH * std::cos(a), speedUp, speedH * std::sin(a)),
                    ForceMode::Impulse);
            }
        }
    }
};

// Walks the patrol loop: asks for a path to its current point every frame and moves on to
// the next point once within `arriveRadius` (measured on the floor plane).
class PatrolWalker final : public Behaviour {
public:
    Ref<NavMeshAgent> agent;
    std::vector<Vector3> points;
    float arriveRadius = 0.3f;
    std::size_t target = 1;
    int reached = 0;
    int failures = 0;
    std::vector<double> queryUs;

    void Update() override {
        Vector3 offset = points[target] - agent->transform().position();
        offset.y = 0.0f;
        if (Magnitude(offset) <= arriveRadius) {
            ++reached;
            target = (target + 1) % points.size();
        }
        const auto began = WallClock::now();
        const bool ok = agent->SetDestination(points[target]);
        queryUs.push_back(Micros(began, WallClock::now()));
        if (!ok) ++failures;
    }
};

struct Options {
    std::optional<int> frames;
    std::optional<int> bodies;
    std::optional<int> behaviours;
    std::optional<int> agents;
    std::string dataDir = house_bench::DefaultDataDir();
};

int Usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: house_bench [--frames N] [--bodies N] [--behaviours N] [--agents N] [--data DIR]\n"
        "  --frames N      run N frames instead of the description's count (1..1000000)\n"
        "  --bodies N      N thrown bodies instead of the description's (0..100000)\n"
        "  --behaviours N  N behaviours with a frame tick instead of the description's "
        "(0..1000000)\n"
        "  --agents N      N agents walking the patrol loop instead of one (1..1000)\n"
        "  --data DIR      folder holding house_bench_v1.json and house_bench_v1.resolved.json\n");
    return out == stdout ? 0 : 2;
}

// A whole number from `low` to `high`, or a one-line complaint and nothing.
std::optional<int> WholeNumber(const char* setting, const char* text, int low, int high) {
    const std::string_view v = text;
    int n = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || end != v.data() + v.size() || n < low || n > high) {
        std::fprintf(stderr, "house_bench: %s needs a whole number from %d to %d, not \"%s\"\n",
                     setting, low, high, text);
        return std::nullopt;
    }
    return n;
}

std::optional<Options> Parse(int argc, char** argv, int& exitCode) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help") {
            exitCode = Usage(stdout);
            return std::nullopt;
        }
        const bool takesValue = arg == "--frames" || arg == "--bodies" || arg == "--behaviours" ||
                                arg == "--agents" || arg == "--data";
        if (takesValue && i + 1 >= argc) {
            std::fprintf(stderr, "house_bench: %s needs a value\n", argv[i]);
            exitCode = 2;
            return std::nullopt;
        }
        std::optional<int>* count = arg == "--frames"       ? &o.frames
                                    : arg == "--bodies"     ? &o.bodies
                                    : arg == "--behaviours" ? &o.behaviours
                                    : arg == "--agents"     ? &o.agents
                                                            : nullptr;
        if (count != nullptr) {
            const int low = arg == "--frames" || arg == "--agents" ? 1 : 0;
            const int high = arg == "--bodies" ? 100000 : arg == "--agents" ? 1000 : 1000000;
            *count = WholeNumber(argv[i], argv[i + 1], low, high);
            ++i;
            if (!*count) {
                exitCode = 2;
                return std::nullopt;
            }
        } else if (arg == "--data") {
            o.dataDir = argv[++i];
        } else {
            std::fprintf(stderr, "house_bench: unknown setting \"%s\"\n", argv[i]);
            exitCode = Usage(stderr);
            return std::nullopt;
        }
    }
    return o;
}

// The description's bodies, or `count` of them: the first ones, or all of them and then more
// above them, each further round one metre higher (so the extra ones fall onto the first).
std::vector<house_bench::Body> BodiesOf(const house_bench::HouseData& house,
                                        std::optional<int> count) {
    if (!count || house.bodies.empty()) return house.bodies;
    std::vector<house_bench::Body> out;
    const auto n = static_cast<std::size_t>(*count);
    for (std::size_t i = 0; i < n; ++i) {
        house_bench::Body b = house.bodies[i % house.bodies.size()];
        b.start.y += static_cast<float>(i / house.bodies.size());
        out.push_back(b);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const auto mainEntered = WallClock::now();
    int exitCode = 0;
    const auto options = Parse(argc, argv, exitCode);
    if (!options) return exitCode;

    std::string error;
    const auto loaded =
        house_bench::Load(options->dataDir + "/house_bench_v1.json",
                          options->dataDir + "/house_bench_v1.resolved.json", error);
    if (!loaded) {
        std::fprintf(stderr, "house_bench: %s\n", error.c_str());
        return 2;
    }
    const house_bench::HouseData& house = *loaded;
    const int frames = options->frames.value_or(house.frames);

    Log::SetConsoleLevel(LogLevel::Warning);
    Engine engine({.clock = ClockMode::Manual, .manualFrameTime = 1.0 / house.fixedFps});
    engine.clock().SetFixedDeltaTime(1.0f / static_cast<float>(house.physicsHz));
    Scene& scene = engine.scenes().CreateScene("HouseBench");

    // The physics world between two marks that time each of its steps.
    WallClock::time_point stepBegan;
    WallClock::time_point stepEnded;
    std::vector<double> physicsUs;
    scene.AddSystem<StepMark>(stepBegan, nullptr, nullptr);
    scene.GetOrAddSystem<PhysicsWorld>();
    scene.AddSystem<StepMark>(stepEnded, &physicsUs, &stepBegan);

    Thrower* thrower = nullptr;
    PatrolWalker* walker = nullptr;  // the first, whose patrol points are counted
    std::vector<PatrolWalker*> walkers;
    {
        Engine::BuildScope build(engine);
        house_bench::AddHouse(scene, house);

        auto& throwerObject = scene.CreateObject("Thrower");
        thrower = &throwerObject.AddComponent<Thrower>();
        thrower->period = house.throwEvery;
        thrower->speedH = house.throwSpeedH;
        thrower->speedUp = house.throwSpeedUp;
        for (const house_bench::Body& b : BodiesOf(house, options->bodies)) {
            auto& o = scene.CreateObject(b.sphere ? "Ball" : "Crate");
            o.transform().SetPosition(b.start);
            auto& body = o.AddComponent<Rigidbody>();
            body.mass = house.mass;
            if (b.sphere) {
                o.AddComponent<SphereCollider>().radius = house.sphereRadius;
            } else {
                o.AddComponent<BoxCollider>().size = Vector3(house.boxSize);
            }
            thrower->bodies.emplace_back(&body);
        }

        // The first walker starts at the first patrol point; the others each one point on.
        const std::size_t points = house.patrol.size();
        for (int a = 0; a < options->agents.value_or(1); ++a) {
            const std::size_t start = static_cast<std::size_t>(a) % points;
            auto& walkerObject = scene.CreateObject("Walker");
            walkerObject.transform().SetPosition(house.patrol[start]);
            auto& agent = walkerObject.AddComponent<NavMeshAgent>();
            agent.speed = house.agentSpeed;
            agent.acceleration = 12.0f;  // up to speed in a quarter second
            agent.angularSpeed = 360.0f;
            agent.autoBraking = false;  // walks through its points, it does not stop at them
            auto& w = walkerObject.AddComponent<PatrolWalker>();
            w.agent = &agent;
            w.points = house.patrol;
            w.target = (start + 1) % points;
            w.arriveRadius = house.arriveRadius;
            walkers.push_back(&w);
        }
        walker = walkers.front();

        for (int i = 0; i < options->behaviours.value_or(house.idleNodes); ++i)
            scene.CreateObject("Idle").AddComponent<Idle>();
    }

    const auto bakeBegan = WallClock::now();
    const bool baked = scene.GetOrAddSystem<NavMesh>().Bake(house.nav);
    const double bakeMs = Micros(bakeBegan, WallClock::now()) / 1e3;
    if (!baked) {
        std::fprintf(stderr, "house_bench: the navmesh bake failed\n");
        return 2;
    }

    std::vector<double> frameUs;
    frameUs.reserve(static_cast<std::size_t>(frames));
    double startToFirstFrameMs = 0.0;
    for (int f = 0; f < frames; ++f) {
        const auto began = WallClock::now();
        engine.Frame();
        const auto ended = WallClock::now();
        if (f == 0) {
            const auto age = ProcessAgeMs();
            startToFirstFrameMs = age ? *age : Micros(mainEntered, ended) / 1e3;
        } else {
            frameUs.push_back(Micros(began, ended));
        }
    }

    // What the run must have done, scaled to its length.
    const int physicsSteps = static_cast<int>(physicsUs.size());
    const double seconds = static_cast<double>(frames) / house.fixedFps;
    const int expectedSteps = static_cast<int>(std::floor(seconds * house.physicsHz + 1e-6));
    const int expectedThrows = static_cast<int>(std::floor(seconds / house.throwEvery + 1e-6));
    const int expectedPoints = frames * 8 / house.frames;
    int failures = 0;
    std::vector<double> queryUs;
    for (const PatrolWalker* w : walkers) {
        failures += w->failures;
        queryUs.insert(queryUs.end(), w->queryUs.begin(), w->queryUs.end());
    }
    const bool passed = physicsSteps == expectedSteps && thrower->throws == expectedThrows &&
                        failures == 0 && walker->reached >= expectedPoints;

    nlohmann::ordered_json out;
    out["frames"] = frames;
    out["bodies"] = static_cast<int>(thrower->bodies.size());
    out["behaviours"] = options->behaviours.value_or(house.idleNodes);
    out["agents"] = static_cast<int>(walkers.size());
    out["frame_us_p50"] = engine::NearestRankPercentile(frameUs, 50);
    out["frame_us_p99"] = engine::NearestRankPercentile(frameUs, 99);
    out["frame_us_max"] = frameUs.empty() ? 0.0 : *std::max_element(frameUs.begin(), frameUs.end());
    out["physics_step_us_p50"] = engine::NearestRankPercentile(physicsUs, 50);
    out["path_query_us_p50"] = engine::NearestRankPercentile(queryUs, 50);
    out["bake_ms"] = bakeMs;
    out["start_to_first_frame_ms"] = startToFirstFrameMs;
    out["peak_rss_mb"] = engine::PeakResidentMegabytes();
    out["physics_steps"] = physicsSteps;
    out["throws"] = thrower->throws;
    out["path_failures"] = failures;
    out["patrol_points_reached"] = walker->reached;
    out["checks_passed"] = passed;
    std::printf("%s\n", out.dump().c_str());
    return passed ? 0 : 1;
}
