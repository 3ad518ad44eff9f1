#pragma once

#include "platform/core/Scene.h"

namespace content {

// Build index 0: the no-internet panel, the splash, the privacy-policy screen and the
// loading screen, with the start-up sequence behind them.
void BuildBootScene(engine::Scene& scene);

}  // namespace content
