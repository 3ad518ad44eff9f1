/*
 * Combines an engine's last frame timing with the measured wait for its renderer into one
 * statistics sample.
 */
#include "FrameTiming.h"

#include <chrono>

namespace app {

void AddTimedFrame(engine::FrameStats& stats, const engine::Engine& engine,
                   const engine::Renderer* drawing) {
    double renderMs = engine.lastFrameTiming().renderMs;
    if (drawing != nullptr) {
        // The steady clock cannot jump back, so the wait is never negative.
        const auto waitBegan = std::chrono::steady_clock::now();
        drawing->Finish();
        renderMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - waitBegan)
                .count();
    }
    stats.Add(engine.lastFrameTiming().simulationMs, renderMs);
}

}  // namespace app
