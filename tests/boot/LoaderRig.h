#pragma once
// A small build list for loader tests: build index 0 holds a splash with a main-screen and a
// loading canvas and the loader on the loading canvas (the way the game's scenes hold them);
// build indexes 1 and 2 hold one marker object each.

#include <string>

#include "Harness.h"
#include "boot/SmoothLoading.h"
#include "boot/SplashCanvases.h"
#include "platform/core/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace boot_test {

// Copies the bar's fill after every frame tick, so a test can read it after the scene that
// held the bar has gone.
class FillProbe : public engine::Behaviour {
public:
    engine::Ref<engine::Image> bar;
    float* out = nullptr;
    void LateUpdate() override {
        if (bar && out != nullptr) *out = bar->fillAmount();
    }
};

struct Rig {
    SplashCanvases* splash = nullptr;
    SmoothLoading* loader = nullptr;
    engine::SceneObject* mainScreen = nullptr;
    engine::SceneObject* loading = nullptr;
    engine::Image* bar = nullptr;
    engine::RectTransform* rider = nullptr;
    engine::RectTransform* bg = nullptr;
};

inline Rig BuildRig(engine::Scene& scene) {
    Rig rig;
    engine::SceneObject& systems = scene.CreateObject("Systems");
    rig.splash = &systems.AddComponent<SplashCanvases>();
    rig.splash->currentCanvas = SplashCanvas::MainScreen;
    rig.mainScreen = &scene.CreateObject("MainScreen");
    rig.loading = &scene.CreateObject("Loading");
    engine::SceneObject& bg = scene.CreateObject("Background", &rig.loading->transform());
    rig.bg = &bg.AddComponent<engine::RectTransform>();
    rig.bg->anchoredPosition = engine::Vector2(0.0f, SmoothLoading::kHiddenHeight);
    engine::SceneObject& barObject = scene.CreateObject("Bar", &bg.transform());
    barObject.AddComponent<engine::RectTransform>().sizeDelta = engine::Vector2(400.0f, 20.0f);
    rig.bar = &barObject.AddComponent<engine::Image>();
    rig.bar->type = engine::ImageType::Filled;
    engine::SceneObject& rider = scene.CreateObject("Rider", &barObject.transform());
    rig.rider = &rider.AddComponent<engine::RectTransform>();
    rig.rider->anchoredPosition = engine::Vector2(0.0f, 12.0f);
    rig.loader = &rig.loading->AddComponent<SmoothLoading>();
    rig.loader->progressBar = rig.bar;
    rig.loader->rotatingImg = rig.rider;
    rig.loader->bg = rig.bg;
    rig.loading->SetActive(false);
    rig.splash->canvases[static_cast<std::size_t>(SplashCanvas::MainScreen)] = rig.mainScreen;
    rig.splash->canvases[static_cast<std::size_t>(SplashCanvas::Loading)] = rig.loading;
    rig.splash->loading = rig.loader;
    return rig;
}

class LoaderTest {
public:
    testing_support::Harness h;
    Rig rig;

    LoaderTest() {
        h.engine().scenes().SetBuildList({
            {"scenes/Rig.scene", [this](engine::Scene& s) { rig = BuildRig(s); }},
            {"scenes/Second.scene", [](engine::Scene& s) { s.CreateObject("SecondMarker"); }},
            {"scenes/Third.scene", [](engine::Scene& s) { s.CreateObject("ThirdMarker"); }},
        });
        h.engine().scenes().LoadScene(0);
        h.engine().scenes().ProcessPending();
    }
    std::string activeName() { return h.engine().scenes().GetActiveScene().name(); }
    // Adds objects to the active scene as its author would (the harness's own scene is gone).
    template <class F>
    void Build(F&& build) {
        engine::Engine::BuildScope scope(h.engine());
        build(h.engine().scenes().GetActiveScene());
    }
};

}  // namespace boot_test
