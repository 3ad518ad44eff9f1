/*
 * Asks SDL for a window's X11 id.
 */
#include "platform/window/NativeWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace engine {

std::uint64_t X11WindowOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    // SDL fills the struct only if it carries the version the caller was built with.
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
        info.subsystem == SDL_SYSWM_X11) {
        return static_cast<std::uint64_t>(info.info.x11.window);
    }
#else
    (void)window;
#endif
    return 0;
}

}  // namespace engine
