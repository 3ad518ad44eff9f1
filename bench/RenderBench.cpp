// Frame time of the renderer at 1280x720 on a furnished room (about 150 boxes and the UI).
// It runs on the software rasteriser with LP_NUM_THREADS=2 (set here unless already set).
// `render_bench --picture FILE` writes one frame of the room as a PNG instead, and
// `render_bench --menu-picture FILE` one of the room under the opaque menu, and
// `render_bench --low-picture FILE` the room at the lowest graphics quality, and
// `render_bench --house-picture FILE` one of the game's house (`--paws-picture FILE`: with the
// cat's paws held up in front of the view).
//
// BM_RenderRoom: the room with a HUD painted over it, or the 3D view alone, at a
// graphics-quality level.
// BM_RenderHouse: the game's own house (its models, Granny and the dog) from the living room,
// at each graphics-quality level (its shadow map, render scale and meshes); with the cat's
// two paws held up in front of the view, or without.
// BM_RenderMenu: the room under the menu canvas, its backdrop opaque (the view is hidden)
// or a translucent dim (the view shows through: coloured, or black as the game's panels'),
// for the cost of full-screen UI.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "RenderScene.h"
#include "content/HouseBuilder.h"
#include "content/HouseLayout.h"
#include "platform/app/Application.h"
#include "platform/input/Input.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/ModelRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"

namespace {

struct Setup {
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::Engine> engine;
    engine::Renderer* renderer = nullptr;

    enum class Ui { None, Hud, OpaqueMenu, DimMenu, BlackDimMenu, House, HouseWithPaws };

    // `quality`: the application's graphics-quality level (0 Low, 1 Medium, 2 High).
    explicit Setup(int width, int height, Ui ui = Ui::Hud, int quality = 2) {
        std::string error;
        // The window the game opens at that level (a depth buffer only for a full-size view).
        const bool depth =
            engine::GraphicsLookFor(
                quality, static_cast<int>(engine::ApplicationSettings{}.qualityNames.size()))
                .renderScale >= 1.0f;
        window = engine::Window::Open(
            {.width = width, .height = height, .offscreen = true, .depthBuffer = depth}, error);
        if (!window) {
            std::fprintf(stderr, "render_bench: %s\n", error.c_str());
            return;
        }
        engine = std::make_unique<engine::Engine>();
        engine->AddService<engine::ApplicationService>(engine::ApplicationSettings{});
        engine::QualitySettings::SetQualityLevel(quality);
        renderer = &engine->AddService<engine::Renderer>();
        renderer->SetFramebufferSize(width, height);
        auto& input = engine->AddService<engine::Input>();
        engine->AddService<engine::EventSystem>(input);
        input.SetScreenSize(width, height);
        if (ui == Ui::Hud) {
            renderer->SetOverlay([renderer = renderer](engine::UiPainter& p) {
                bench_scene::DrawHud(p, renderer->width(), renderer->height());
            });
        }
        bench_scene::SetView(*renderer);
        engine::Scene& scene = engine->scenes().CreateScene("Room");
        engine::Engine::BuildScope build(*engine);
        if (ui == Ui::House || ui == Ui::HouseWithPaws) {
            BuildHouseView(scene);
            if (ui == Ui::HouseWithPaws) HoldUpPaws(scene);
            return;
        }
        bench_scene::BuildRoom(scene);
        if (ui == Ui::OpaqueMenu || ui == Ui::DimMenu) {
            bench_scene::BuildMenu(scene,
                                   {0.36f, 0.22f, 0.47f, ui == Ui::OpaqueMenu ? 1.0f : 0.6f});
        } else if (ui == Ui::BlackDimMenu) {
            bench_scene::BuildMenu(scene, {0.0f, 0.0f, 0.0f, 0.72f});  // the game's panels' dim
        }
    }
    // The shipped house with Granny by the coffee table and the dog by the armchair, seen from
    // the living room's doorway corner at a cat's height, as the game shows it.
    void BuildHouseView(engine::Scene& scene) {
        const std::optional<content::HouseLayout> layout = content::LoadShippedHouse();
        if (!layout) return;
        content::BuildHouse(scene, *layout);
        const auto figure = [&](const char* file, engine::Vector3 at, float yaw, float height,
                                engine::FigureBuild kind) {
            engine::SceneObject& o = scene.CreateObject(file);
            o.transform().SetPositionAndRotation(at, engine::Euler(0, yaw, 0));
            auto& f = o.AddComponent<engine::CharacterFigure>();
            f.model = file;
            f.height = height;
            f.build = kind;
            f.pose = engine::FigurePose::Walk;
        };
        figure("granny.glb", {-4.5f, 0, -2.6f}, 150, 1.7f, engine::FigureBuild::Person);
        figure("dog.glb", {-6.2f, 0, -2.0f}, 120, 0.7f, engine::FigureBuild::FourLegged);
        renderer->fallbackView.position = {-1.2f, 0.45f, -0.8f};
        renderer->fallbackView.rotation =
            engine::LookRotation(engine::Vector3{-1.0f, -0.08f, -0.8f});
    }
    // The cat's paws as it carries something: in front of the view, low on either side.
    void HoldUpPaws(engine::Scene& scene) {
        const engine::RenderView& view = renderer->fallbackView;
        for (const float side : {-1.0f, 1.0f}) {
            engine::SceneObject& paw = scene.CreateObject("Paw");
            const engine::Vector3 local{0.2f * side, -0.3f, 0.28f};
            paw.transform().SetPositionAndRotation(
                view.position + view.rotation * local,
                view.rotation * engine::AngleAxis(-12.0f * side, engine::kUp) *
                    engine::AngleAxis(-30.0f, engine::kRight) *
                    engine::AngleAxis(-115.0f * side, engine::kForward));
            auto& drawn = paw.AddComponent<engine::ModelRenderer>();
            drawn.model = "cat_paws.glb";
            drawn.mesh = "CatPaw";
            drawn.castsShadow = false;
            drawn.inFrontOfView = true;
        }
    }
    ~Setup() {
        engine.reset();
        window.reset();
    }
};

// CPU time of every thread of the process (the rasteriser's threads too), in milliseconds.
double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Frames of `setup` timed to the end of drawing, with their p50 and p99 as counters, and the
// CPU time all threads spent on a frame, on average (`cpu_ms`: the work, which a busy machine
// stretches less than it stretches the frame times).
void TimeFrames(benchmark::State& state, Setup& setup) {
    if (setup.renderer == nullptr || !setup.renderer->ok()) {
        state.SkipWithError("no GL context");
        return;
    }
    std::vector<double> frames;
    const double cpuBefore = ProcessCpuMs();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        setup.engine->Frame();
        setup.renderer->Finish();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        frames.push_back(took.count() * 1000.0);
    }
    const double cpuMs = ProcessCpuMs() - cpuBefore;
    std::sort(frames.begin(), frames.end());
    const auto at = [&](double q) {
        return frames[std::min(frames.size() - 1,
                               static_cast<std::size_t>(q * static_cast<double>(frames.size())))];
    };
    state.counters["p50_ms"] = at(0.50);
    state.counters["p99_ms"] = at(0.99);
    state.counters["cpu_ms"] = frames.empty() ? 0.0 : cpuMs / static_cast<double>(frames.size());
}

void BM_RenderRoom_1280x720(benchmark::State& state) {
    Setup setup(1280, 720, state.range(0) != 0 ? Setup::Ui::Hud : Setup::Ui::None,
                static_cast<int>(state.range(1)));
    TimeFrames(state, setup);
}
// Arguments: 1 with the UI, 0 the 3D view alone; the graphics-quality level.
BENCHMARK(BM_RenderRoom_1280x720)
    ->ArgNames({"ui", "quality"})
    ->Args({1, 2})
    ->Args({0, 2})
    ->Args({1, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_RenderHouse_1280x720(benchmark::State& state) {
    Setup setup(1280, 720, state.range(1) != 0 ? Setup::Ui::HouseWithPaws : Setup::Ui::House,
                static_cast<int>(state.range(0)));
    TimeFrames(state, setup);
}
// Arguments: the graphics-quality level (2 High, 1 Medium, 0 Low); 1 with the cat's paws.
BENCHMARK(BM_RenderHouse_1280x720)
    ->ArgNames({"quality", "paws"})
    ->Args({2, 0})
    ->Args({2, 1})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

void BM_RenderMenu_1280x720(benchmark::State& state) {
    constexpr Setup::Ui kBackdrops[] = {Setup::Ui::DimMenu, Setup::Ui::OpaqueMenu,
                                        Setup::Ui::BlackDimMenu};
    Setup setup(1280, 720, kBackdrops[state.range(0)]);
    TimeFrames(state, setup);
}
// Argument: 1 an opaque backdrop, 0 a translucent coloured one, 2 a translucent black one (the
// game's panels' dim, painted by dimming what lies under it).
BENCHMARK(BM_RenderMenu_1280x720)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    // Figures are quoted for the software rasteriser on two threads unless told otherwise.
    setenv("LP_NUM_THREADS", "2", 0);
    const bool room = argc == 3 && std::strcmp(argv[1], "--picture") == 0;
    const bool menu = argc == 3 && std::strcmp(argv[1], "--menu-picture") == 0;
    const bool low = argc == 3 && std::strcmp(argv[1], "--low-picture") == 0;
    const bool house = argc == 3 && std::strcmp(argv[1], "--house-picture") == 0;
    const bool paws = argc == 3 && std::strcmp(argv[1], "--paws-picture") == 0;
    if (room || menu || low || house || paws) {
        Setup setup(1280, 720,
                    paws    ? Setup::Ui::HouseWithPaws
                    : house ? Setup::Ui::House
                    : menu  ? Setup::Ui::OpaqueMenu
                            : Setup::Ui::Hud,
                    low ? 0 : 2);
        if (setup.renderer == nullptr || !setup.renderer->ok()) return 1;
        setup.engine->RunFrames(30);
        const std::string error = engine::WritePng(setup.renderer->ReadPixels(), argv[2]);
        if (!error.empty()) std::fprintf(stderr, "render_bench: %s\n", error.c_str());
        return error.empty() ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
