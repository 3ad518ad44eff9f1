#pragma once
// The frame-time statistics of a run (--frame-stats), added frame by frame by the game's main
// loop and by a scenario's.

#include "platform/app/FrameStats.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace app {

// Adds the frame `engine` has just run to `stats`. With `drawing` (a renderer that draws every
// frame) it first waits for the GL driver to finish the frame: the render phase only hands the
// frame over, and the drawing belongs to the render time.
void AddTimedFrame(engine::FrameStats& stats, const engine::Engine& engine,
                   const engine::Renderer* drawing);

}  // namespace app
