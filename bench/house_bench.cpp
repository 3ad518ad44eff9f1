// The whole-house run: the benchmark house built in the engine and run headless on the manual
// clock, timed frame by frame. Prints one JSON line (see the README, "House benchmark").
// With --render the same run is also drawn in a window by the game's renderer, seen from the
// walking agent's eyes, and each frame's drawing is timed apart from its simulation.
//
// Exit status: 0 when the run's checks hold, 1 when one does not, 2 for a bad setting or a
// damaged data file (one line on stderr, nothing else written).

#include <stdlib.h>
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
#include "platform/app/Application.h"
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
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/Window.h"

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
    std::size_t queriesBeforeFigures = 0;  // the queries of the warm-up frames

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

// Frames at the start of a drawn run left out of its figures: the driver compiles its shaders
// and fills its caches on the first ones.
constexpr int kDrawnWarmUpFrames = 60;
// How far above its feet the walker's eyes are, in metres.
constexpr float kEyeHeight = 1.6f;

struct Options {
    std::optional<int> frames;
    std::optional<int> bodies;
    std::optional<int> behaviours;
    std::optional<int> agents;
    std::string dataDir = house_bench::DefaultDataDir();
    // Drawn in a window.
    bool render = false;
    int windowWidth = 1280;
    int windowHeight = 720;
    bool windowGiven = false;
    bool shadows = true;
    std::string picture;  // the last frame as a PNG; empty: none
};

int Usage(std::FILE* out) {
    std::fprintf(
        out,
        "usage: house_bench [--frames N] [--bodies N] [--behaviours N] [--agents N] [--data DIR]\n"
        "                   [--render [--window WxH] [--no-shadows] [--picture FILE]]\n"
        "  --frames N      run N frames instead of the description's count (1..1000000)\n"
        "  --bodies N      N thrown bodies instead of the description's (0..100000)\n"
        "  --behaviours N  N behaviours with a frame tick instead of the description's "
        "(0..1000000)\n"
        "  --agents N      N agents walking the patrol loop instead of one (1..1000)\n"
        "  --data DIR      folder holding house_bench_v1.json and house_bench_v1.resolved.json\n"
        "  --render        also draw every frame in a window (needs a display) and time it;\n"
        "                  the first %d frames are a warm-up left out of the figures\n"
        "  --window WxH    the window's size with --render (default 1280x720)\n"
        "  --no-shadows    draw with --render but without the light's shadow map\n"
        "  --picture FILE  with --render, write the last frame as a PNG\n",
        kDrawnWarmUpFrames);
    return out == stdout ? 0 : 2;
}

// "WxH" from 160x160 to 7680x4320, or a one-line complaint and false.
bool WindowSize(const char* text, int& width, int& height) {
    const std::string_view v = text;
    const auto x = v.find('x');
    const auto number = [](std::string_view part, int& n) {
        const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), n);
        return !part.empty() && ec == std::errc() && end == part.data() + part.size();
    };
    int w = 0;
    int h = 0;
    if (x == std::string_view::npos || !number(v.substr(0, x), w) || !number(v.substr(x + 1), h) ||
        w < 160 || h < 160 || w > 7680 || h > 4320) {
        std::fprintf(stderr,
                     "house_bench: --window needs a size like 1280x720, from 160x160 to "
                     "7680x4320, not \"%s\"\n",
                     text);
        return false;
    }
    width = w;
    height = h;
    return true;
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
                                arg == "--agents" || arg == "--data" || arg == "--window" ||
                                arg == "--picture";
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
        } else if (arg == "--render") {
            o.render = true;
        } else if (arg == "--no-shadows") {
            o.shadows = false;
        } else if (arg == "--window") {
            if (!WindowSize(argv[++i], o.windowWidth, o.windowHeight)) {
                exitCode = 2;
                return std::nullopt;
            }
            o.windowGiven = true;
        } else if (arg == "--picture") {
            o.picture = argv[++i];
            if (o.picture.empty()) {
                std::fprintf(stderr, "house_bench: --picture needs a file name\n");
                exitCode = 2;
                return std::nullopt;
            }
        } else {
            std::fprintf(stderr, "house_bench: unknown setting \"%s\"\n", argv[i]);
            exitCode = Usage(stderr);
            return std::nullopt;
        }
    }
    const char* drawnOnly = o.windowGiven        ? "--window"
                            : !o.shadows         ? "--no-shadows"
                            : !o.picture.empty() ? "--picture"
                                                 : nullptr;
    if (!o.render && drawnOnly != nullptr) {
        std::fprintf(stderr, "house_bench: %s needs --render\n", drawnOnly);
        exitCode = 2;
        return std::nullopt;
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

// The drawn house: every box a lit box and every body a box or a ball, one flat colour for
// each kind of thing (floor, walls, furniture, bodies).
void AddBoxMeshes(const std::vector<SceneObject*>& objects, const house_bench::HouseData& house) {
    const Vector4 floorColor{0.74f, 0.56f, 0.40f, 1.0f};
    const Vector4 wallColor{0.93f, 0.88f, 0.80f, 1.0f};
    const Vector4 furnitureColor{0.45f, 0.58f, 0.74f, 1.0f};
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const house_bench::Box& box = house.boxes[i];
        const Vector4& color = box.kind == "floor"  ? floorColor
                               : box.kind == "wall" ? wallColor
                                                    : furnitureColor;
        objects[i]->AddComponent<MeshRenderer>(MeshShape::Box, color).size = box.size;
    }
}

void AddBodyMesh(SceneObject& body, bool sphere, const house_bench::HouseData& house) {
    auto& mesh = body.AddComponent<MeshRenderer>(sphere ? MeshShape::Sphere : MeshShape::Box,
                                                 Vector4{0.90f, 0.40f, 0.28f, 1.0f});
    mesh.size = Vector3(sphere ? 2.0f * house.sphereRadius : house.boxSize);
    // The balls stay round however far away they roll (24 slices by 12 bands).
    mesh.detail = MeshDetail::Fine;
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
    // A drawn run leaves its warm-up out of every figure; a headless one only its first frame
    // out of the frame times.
    const int warmUp = options->render ? kDrawnWarmUpFrames : 0;
    if (options->render && frames <= warmUp) {
        std::fprintf(stderr, "house_bench: --render needs more than %d frames (its warm-up)\n",
                     warmUp);
        return 2;
    }

    Log::SetConsoleLevel(LogLevel::Warning);
    // The window first: it must outlive the engine that draws into it.
    std::unique_ptr<Window> window;
    if (options->render) {
        // The figures are quoted for the software rasteriser on two threads unless told
        // otherwise.
        setenv("LP_NUM_THREADS", "2", 0);
        std::string windowError;
        window = Window::Open({.width = options->windowWidth,
                               .height = options->windowHeight,
                               .title = "House benchmark"},
                              windowError);
        if (!window) {
            std::fprintf(stderr, "house_bench: --render: %s\n", windowError.c_str());
            return 2;
        }
    }
    Engine engine({.clock = ClockMode::Manual, .manualFrameTime = 1.0 / house.fixedFps});
    engine.clock().SetFixedDeltaTime(1.0f / static_cast<float>(house.physicsHz));
    Scene& scene = engine.scenes().CreateScene("HouseBench");

    // The game's renderer at its highest quality, under the game's sky; it draws when told to
    // below, so its time is kept apart from the simulation's.
    Renderer* renderer = nullptr;
    if (window) {
        engine.AddService<ApplicationService>();
        renderer = &engine.AddService<Renderer>();
        if (!renderer->ok()) {
            std::fprintf(stderr, "house_bench: --render: %s\n", renderer->error().c_str());
            return 2;
        }
        renderer->drawEveryFrame = false;
        renderer->SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
        if (!options->shadows) renderer->SetShadowMapSize(0);
        // The first-person camera's lens.
        renderer->fallbackView.fieldOfView = 70.0f;
        renderer->fallbackView.nearClip = 0.1f;
        renderer->fallbackView.farClip = 500.0f;
    }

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
        const std::vector<SceneObject*> boxObjects = house_bench::AddHouse(scene, house);
        if (renderer != nullptr) AddBoxMeshes(boxObjects, house);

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
            if (renderer != nullptr) AddBodyMesh(o, b.sphere, house);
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
    std::vector<double> renderUs;
    std::vector<double> drawCalls;
    std::vector<double> triangles;
    int wholeViews = 0;  // drawn frames whose view filled the window
    std::size_t stepsBeforeFigures = 0;
    std::string pictureError;
    double startToFirstFrameMs = 0.0;
    for (int f = 0; f < frames; ++f) {
        if (f == warmUp) {
            stepsBeforeFigures = physicsUs.size();
            for (PatrolWalker* w : walkers) w->queriesBeforeFigures = w->queryUs.size();
        }
        const auto began = WallClock::now();
        engine.Frame();
        const auto ended = WallClock::now();
        if (f == 0) {
            const auto age = ProcessAgeMs();
            startToFirstFrameMs = age ? *age : Micros(mainEntered, ended) / 1e3;
        } else if (f >= warmUp) {
            frameUs.push_back(Micros(began, ended));
        }
        if (renderer == nullptr) continue;

        // The camera at the walker's eyes, looking the way it walks (it turns to face that
        // way as it goes).
        const Transform& walkerAt = walker->transform();
        renderer->fallbackView.position = walkerAt.position() + Vector3(0.0f, kEyeHeight, 0.0f);
        renderer->fallbackView.rotation = walkerAt.rotation();
        const auto drawBegan = WallClock::now();
        renderer->Draw();
        renderer->Finish();
        const auto drawEnded = WallClock::now();
        if (f >= warmUp) {
            renderUs.push_back(Micros(drawBegan, drawEnded));
            drawCalls.push_back(renderer->lastFrameCounts().drawCalls);
            triangles.push_back(static_cast<double>(renderer->lastFrameCounts().triangles));
            if (renderer->viewWidth() == renderer->width() &&
                renderer->viewHeight() == renderer->height()) {
                ++wholeViews;
            }
        }
        if (f + 1 == frames && !options->picture.empty()) {
            pictureError = WritePng(renderer->ReadPixels(), options->picture);
        }
        // Shown unpaced. The window's events are left unread: the run takes no input, and a
        // lost focus must not pause it.
        window->ShowFrame();
    }
    if (!pictureError.empty()) {
        std::fprintf(stderr, "house_bench: --picture: %s\n", pictureError.c_str());
        return 2;
    }
    physicsUs.erase(physicsUs.begin(),
                    physicsUs.begin() + static_cast<std::ptrdiff_t>(stepsBeforeFigures));

    // What the run must have done, scaled to its length.
    const int physicsSteps = static_cast<int>(stepsBeforeFigures + physicsUs.size());
    const double seconds = static_cast<double>(frames) / house.fixedFps;
    const int expectedSteps = static_cast<int>(std::floor(seconds * house.physicsHz + 1e-6));
    const int expectedThrows = static_cast<int>(std::floor(seconds / house.throwEvery + 1e-6));
    const int expectedPoints = frames * 8 / house.frames;
    int failures = 0;
    std::vector<double> queryUs;
    for (const PatrolWalker* w : walkers) {
        failures += w->failures;
        queryUs.insert(queryUs.end(),
                       w->queryUs.begin() + static_cast<std::ptrdiff_t>(w->queriesBeforeFigures),
                       w->queryUs.end());
    }
    const bool drawn = renderer == nullptr || wholeViews == frames - warmUp;
    const bool passed = physicsSteps == expectedSteps && thrower->throws == expectedThrows &&
                        failures == 0 && walker->reached >= expectedPoints && drawn;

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
    if (renderer != nullptr) {
        out["window"] =
            std::to_string(renderer->width()) + "x" + std::to_string(renderer->height());
        out["shadows"] = renderer->shadowMapSize() > 0;
        out["render_us_p50"] = engine::NearestRankPercentile(renderUs, 50);
        out["render_us_p99"] = engine::NearestRankPercentile(renderUs, 99);
        out["draw_calls"] = std::lround(engine::NearestRankPercentile(drawCalls, 50));
        out["triangles"] = std::lround(engine::NearestRankPercentile(triangles, 50));
    }
    std::printf("%s\n", out.dump().c_str());
    return passed ? 0 : 1;
}
