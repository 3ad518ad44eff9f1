/*
 * Opens an SDL window with an OpenGL 3.3 core context, feeds its events to the engine and paces
 * its frames. Open builds the resources step by step inside Impl, whose destructor also cleans up
 * after a step that fails. In a paced run the caller alternates PumpEvents, which routes each
 * event to the input devices or the engine and picks up the target rate, with Present, which swaps
 * buffers and sleeps until a shared deadline. ShowFrame swaps without touching that deadline.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "platform/app/Application.h"
#include "platform/app/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/SdlInput.h"

namespace engine {

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    bool ownsVideo = false;
    bool ownsPads = false;
    int targetFps = 60;
    // The deadline Present sleeps until; it moves on by one frame period per call.
    std::chrono::steady_clock::time_point nextFrame = std::chrono::steady_clock::now();
    std::unique_ptr<SdlInput> input;
    // The service that last received the rumble player, compared by address so that the hook is
    // set once per service and not on every pump.
    HapticsService* hapticsHooked = nullptr;

    // The order matters: the input object holds the window pointer, so it goes first, then the
    // context before its window, and the video subsystem last. The null checks and flags let a
    // half-built Impl release just what it acquired.
    ~Impl() {
        input.reset();
        if (ownsPads) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        if (context != nullptr) SDL_GL_DeleteContext(context);
        if (window != nullptr) SDL_DestroyWindow(window);
        if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl, which the header only
// declares.
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& error) {
    auto impl = std::make_unique<Impl>();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    const auto unset = [](const char* name) {
        const char* v = std::getenv(name);
        return v == nullptr || *v == '\0';
    };
    if (settings.offscreen) {
        // Override priority makes this hint win over an SDL_VIDEODRIVER set in the environment.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    } else if (asked == nullptr && unset("DISPLAY") && unset("WAYLAND_DISPLAY")) {
        // Say so plainly instead of letting the video drivers probe and complain.
        error = "no display to open a window on";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot start the video system: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after a successful start, so that the early returns below shut the subsystem down
    // and the one above does not.
    impl->ownsVideo = true;
    // With no display SDL falls back to drawing off screen; a window was asked for.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string_view driverName = driver != nullptr ? driver : "";
    // A displayless driver is accepted only if the environment named it: with
    // SDL_VIDEODRIVER=dummy the window opens, but with the variable unset, ending up on "dummy" is
    // an error.
    if (!settings.offscreen && (driverName == "offscreen" || driverName == "dummy") &&
        (asked == nullptr || driverName != asked)) {
        error = "no display to open a window on";
        return nullptr;
    }

    // SDL reads these attributes while creating the window and context, so they must be set before
    // either exists.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, settings.depthBuffer ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (settings.offscreen) {
        flags |= SDL_WINDOW_HIDDEN;
    } else {
        flags |= SDL_WINDOW_RESIZABLE;
        if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    impl->window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                    SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (impl->window == nullptr) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    impl->context = SDL_GL_CreateContext(impl->window);
    if (impl->context == nullptr) {
        error = std::string("cannot create an OpenGL 3.3 context: ") + SDL_GetError();
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->context);
    if (!settings.offscreen) {
        SDL_SetWindowMinimumSize(impl->window, 320, 240);
        // Gamepads are a bonus: without them the game still runs.
        impl->ownsPads = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    impl->input = std::make_unique<SdlInput>(impl->window, settings.touchEmulation);
    // Frames are paced by the clock to the target rate, not by the display's refresh.
    SDL_GL_SetSwapInterval(0);
    return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::SetIcon(int width, int height, const std::vector<std::uint8_t>& rgba) {
    // Four bytes per pixel: a 64 x 64 icon needs exactly 16384. The product is taken in size_t so
    // that large sizes do not overflow int, and a mismatch leaves the icon unchanged.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        return;
    }
    // SDL reads the pixels in place; the surface only borrows them for the call.
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height,
                                           32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) return;
    SDL_SetWindowIcon(impl_->window, surface);
    SDL_FreeSurface(surface);
}

namespace {

// How strongly and how long the gamepad rumbles for each kind of haptic.
std::pair<float, int> RumbleOf(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return {0.2f, 30};
        case HapticType::LightImpact:
            return {0.35f, 50};
        case HapticType::MediumImpact:
            return {0.6f, 80};
        case HapticType::HeavyImpact:
            return {1.0f, 120};
        case HapticType::Success:
            return {0.5f, 150};
        case HapticType::Failure:
            return {0.8f, 250};
    }
    // Reached only by a value outside the cases above.
    return {0.5f, 60};
}

}  // namespace

void Window::PumpEvents(Engine& engine) {
    impl_->input->Attach(engine);
    if (const auto* app = engine.GetService<ApplicationService>()) {
        SetTargetFrameRate(app->targetFrameRate());
    }
    if (auto* haptics = engine.GetService<HapticsService>();
        haptics != nullptr && haptics != impl_->hapticsHooked) {
        SdlInput* input = impl_->input.get();
        // The player captures the raw input pointer, so it must not be called once this window is
        // gone.
        haptics->SetPlayer([input](HapticType type) {
            const auto [strength, ms] = RumbleOf(type);
            input->Rumble(strength, ms);
        });
        impl_->hapticsHooked = haptics;
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        // Tested before Handle, since an event Handle claims skips the rest of the loop. Ignoring
        // repeats keeps a held key from flipping the mode over and over.
        if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_F11 &&
            event.key.repeat == 0) {
            SetFullscreen(!fullscreen());
        }
        if (impl_->input->Handle(event)) continue;
        switch (event.type) {
            case SDL_QUIT:
                engine.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                    event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    impl_->input->LoseFocus();
                    engine.SetApplicationPaused(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                           event.window.event == SDL_WINDOWEVENT_RESTORED) {
                    engine.SetApplicationPaused(false);
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    impl_->input->Attach(engine);  // the new screen size
                }
                break;
            default:
                break;
        }
    }
}

void Window::ShowFrame() {
    SDL_GL_SwapWindow(impl_->window);
}

void Window::Present() {
    ShowFrame();
    using SteadyClock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<SteadyClock::duration>(
        std::chrono::duration<double>(1.0 / impl_->targetFps));
    // Stepping from the old deadline, not from now, lets a late frame be made up. At 50 fps (20
    // ms), a deadline of 100 becomes 120; arriving at 130 means no sleep and a next deadline of
    // 140, while arriving at 145 is over a period late and restarts the count.
    impl_->nextFrame += period;
    const auto now = SteadyClock::now();
    // After a long stall (a drag of the window, a breakpoint) start counting afresh
    // instead of rushing frames to catch up.
    if (impl_->nextFrame < now - period) impl_->nextFrame = now;
    std::this_thread::sleep_until(impl_->nextFrame);
}

void Window::SetTargetFrameRate(int framesPerSecond) {
    // Also keeps Present from dividing by zero.
    if (framesPerSecond <= 0) framesPerSecond = 60;
    // PumpEvents may call this every frame; without the early return the deadline would be reset
    // each time and late frames never made up.
    if (framesPerSecond == impl_->targetFps) return;
    impl_->targetFps = framesPerSecond;
    impl_->nextFrame = std::chrono::steady_clock::now();
}

void Window::SetFullscreen(bool value) {
    SDL_SetWindowFullscreen(impl_->window, value ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

int Window::pixelWidth() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(impl_->window, &w, &h);
    return h;
}

std::uint64_t Window::x11Window() const {
    return X11WindowOf(impl_->window);
}

float Window::pixelScale() const {
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    // For example, 2560 pixels across 1280 units gives 2. A zero width yields 1 instead of a
    // division by zero.
    return w > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(w) : 1.0f;
}

}  // namespace engine
