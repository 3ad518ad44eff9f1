// A real window with one button, driven from outside by a display server's test tools:
// prints "ready" once the first frame is on screen, then one line per click ("click"),
// and exits 0 after two clicks (the pointer's and the key's), or 1 after 45 seconds.

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/window/DesktopControls.h"
#include "platform/window/Window.h"

int main() {
    std::string error;
    auto window =
        engine::Window::Open({.width = 400, .height = 300, .title = "Click Probe"}, error);
    if (!window) {
        std::fprintf(stderr, "click-probe: %s\n", error.c_str());
        return 1;
    }
    int clicks = 0;
    {
        engine::Engine engine({.clock = engine::ClockMode::Real, .headless = false});
        auto& input = engine.AddService<engine::Input>();
        engine.AddService<engine::EventSystem>(input);
        auto& renderer = engine.AddService<engine::Renderer>();
        if (!renderer.ok()) {
            std::fprintf(stderr, "click-probe: %s\n", renderer.error().c_str());
            return 1;
        }
        engine::Scene& scene = engine.scenes().CreateScene("Probe");
        {
            engine::Engine::BuildScope build(engine);
            engine::SceneObject& canvas = scene.CreateObject("Canvas");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>();
            // The button fills the middle half of the window.
            engine::SceneObject& b = scene.CreateObject("Button", &canvas.transform());
            auto& rt = b.AddComponent<engine::RectTransform>();
            rt.anchorMin = {0.25f, 0.25f};
            rt.anchorMax = {0.75f, 0.75f};
            rt.sizeDelta = {0, 0};
            b.AddComponent<engine::Image>().color = {0.3f, 0.6f, 0.9f, 1};
            b.AddComponent<engine::Button>().onClick.AddListener([&] {
                ++clicks;
                std::printf("click\n");
                std::fflush(stdout);
            });
            b.AddComponent<engine::KeyShortcut>().action = "PickUp";
        }
        bool announced = false;
        while (!engine.quitRequested() && clicks < 2 &&
               engine.clock().realtimeSinceStartup() < 45.0) {
            window->PumpEvents(engine);
            renderer.SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
            engine.Frame();
            window->Present();
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        }
        engine.Shutdown();
    }
    return clicks >= 2 ? 0 : 1;
}
