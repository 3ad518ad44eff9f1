#pragma once
// Window: the desktop window with its OpenGL context, made with SDL. It turns window events
// into engine calls (focus lost and regained pause and resume the application, closing
// asks the engine to quit, F11 toggles full screen), feeds the touchscreen, mouse, keyboard
// and gamepad to the engine's input service (see DesktopControls.h for the keys), rumbles
// the gamepad for haptics, paces frames to the application's target frame rate on the real
// clock, and can also be opened off screen, with a real GL context and no display, for
// pictures taken in headless runs.
//
// The window must outlive the engine it pumps events into (its GL context and the haptics
// hook it leaves with the engine's services).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;

struct WindowSettings {
    int width = 1280;  // in screen units (points)
    int height = 720;
    bool fullscreen = false;
    bool offscreen = false;       // no display needed: a hidden surface to draw into
    bool touchEmulation = false;  // the mouse acts as a finger
    // The frame has a depth buffer of its own. Without one the renderer draws the 3D view into
    // a frame of its own and copies it over, which costs a copy at full size but lets a
    // software rasteriser stretch a smaller view on its fast path.
    bool depthBuffer = true;
    std::string title = "Mischief Cat";
};

class Window {
public:
    // Opens the window and makes its GL context current on this thread. On failure returns
    // null and sets `error` to one line (for example when there is no display).
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles the events that arrived since the last call, before the engine's frame, and
    // takes the engine's target frame rate.
    void PumpEvents(Engine& engine);
    // Shows the frame just drawn, then waits for the next frame's turn.
    void Present();
    // Shows the frame just drawn at once, without waiting for a turn (for runs that time
    // every frame and must not be paced).
    void ShowFrame();

    // Frames per second to pace to; 0 or less means 60, a phone's usual rate. PumpEvents
    // sets it from the application settings when the engine has them.
    void SetTargetFrameRate(int framesPerSecond);
    // The window's icon: `rgba` holds `width` x `height` pixels, rows from the top.
    void SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba);
    void SetFullscreen(bool fullscreen);
    bool fullscreen() const;

    // The drawable's size in pixels (larger than the window's on high-DPI screens).
    int pixelWidth() const;
    int pixelHeight() const;
    // Pixels per screen unit.
    float pixelScale() const;
    // The window's id on its X display, for sending it events through the display server; 0
    // when it is not on one (off screen, or another windowing system).
    std::uint64_t x11Window() const;

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
