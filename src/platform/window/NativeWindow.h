#pragma once
// The windowing system's own handle of an SDL window. Private to the window; kept apart
// because the system headers it needs define names that clash with the engine's.

#include <cstdint>

struct SDL_Window;

namespace engine {

// The X11 window id, or 0 when the window is not on an X display.
std::uint64_t X11WindowOf(SDL_Window* window);

}  // namespace engine
