// The UI walk with a house-sized scene behind it: 1,500 world objects and three canvases
// of 60 elements each (a play screen, a pause panel, a task board).

#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using namespace engine;

namespace {

// Builds one populated scene per benchmark, outside the timed loop. Member order matters: the
// engine must exist before the references taken from it, and the input service before the event
// system that receives it.
struct UiScene {
    Engine engine;
    Scene& scene = engine.scenes().CreateScene("bench");
    Input& input = engine.AddService<Input>();
    EventSystem& events = engine.AddService<EventSystem>(input);

    UiScene() {
        for (int i = 0; i < 1500; ++i) scene.CreateObject("prop " + std::to_string(i));
        for (int c = 0; c < 3; ++c) {
            SceneObject& canvas = scene.CreateObject("canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>().sortOrder = c;
            for (int e = 0; e < 60; ++e) {
                SceneObject& o = scene.CreateObject("button", &canvas.transform());
                auto& rt = o.AddComponent<RectTransform>();
                rt.AnchorAt({0, 0});
                // Ten columns by six rows, with integer division picking the row before the cast:
                // e = 37 gives column 7, row 3, so (840, 330).
                rt.anchoredPosition = {static_cast<float>((e % 10) * 120),
                                       static_cast<float>((e / 10) * 110)};
                rt.sizeDelta = {100, 90};
                o.AddComponent<Image>();
                o.AddComponent<Button>();
                SceneObject& label = scene.CreateObject("label", &o.transform());
                label.AddComponent<RectTransform>().StretchToParent();
                // The label stretches over its whole button, so it is taken out of raycasts and
                // leaves the button's image as the target.
                label.AddComponent<Text>().raycastTarget = false;
            }
        }
        // Runs one frame here so that its cost stays out of the measurements.
        engine.Frame();
    }
};

void BM_RaycastAll_180Elements_1500Objects(benchmark::State& state) {
    UiScene ui;
    // The call takes no scene, yet `ui` must stay alive throughout the loop.
    for (auto _ : state) benchmark::DoNotOptimize(RaycastAll({250, 150}));
}
BENCHMARK(BM_RaycastAll_180Elements_1500Objects)->Unit(benchmark::kMicrosecond);

void BM_CollectDrawList_180Elements_1500Objects(benchmark::State& state) {
    UiScene ui;
    // DoNotOptimize keeps the otherwise unused result from being optimised away.
    for (auto _ : state) benchmark::DoNotOptimize(CollectDrawList());
}
BENCHMARK(BM_CollectDrawList_180Elements_1500Objects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
