// A real window, driven from outside by a display server's test tools: prints "ready" once
// the first frame is on screen; while the right mouse button is held (the window captures the
// pointer and puts it in the middle) it adds up the mouse movement the game sees, and when the
// button comes up prints "moved X Y" and exits 0, or 1 after 45 seconds. Warnings of the
// window are printed too.

#include <cstdio>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/window/Window.h"

int main() {
    // The window's own warnings (a pointer it cannot capture) belong in the output.
    engine::Log::AddSink([](const engine::LogLine& line) {
        if (line.level != engine::LogLevel::Info) std::printf("%s\n", line.text.c_str());
    });
    std::string error;
    auto window =
        engine::Window::Open({.width = 400, .height = 300, .title = "Right Press Probe"}, error);
    if (!window) {
        std::fprintf(stderr, "right-press-probe: %s\n", error.c_str());
        return 1;
    }
    bool done = false;
    {
        engine::Engine engine({.clock = engine::ClockMode::Real, .headless = false});
        auto& input = engine.AddService<engine::Input>();
        engine.scenes().CreateScene("Probe");
        bool announced = false;
        bool held = false;
        engine::Vector2 moved{0.0f};
        while (!engine.quitRequested() && !done && engine.clock().realtimeSinceStartup() < 45.0) {
            window->PumpEvents(engine);
            engine.Frame();
            window->Present();
            const engine::ButtonState& right = input.mouseButton(engine::MouseButton::Right);
            // What the view would turn by: the movement of the frames the button is down.
            if (right.pressedThisFrame) held = true;
            if (right.held) moved += input.mouseDelta();
            if (held && right.releasedThisFrame) {
                std::printf("moved %.1f %.1f captured %d\n", moved.x, moved.y,
                            input.pointerCaptured() ? 1 : 0);
                done = true;
            }
            if (!announced) {
                std::printf("ready\n");
                std::fflush(stdout);
                announced = true;
            }
        }
        engine.Shutdown();
    }
    std::fflush(stdout);
    return done ? 0 : 1;
}
