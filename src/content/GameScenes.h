#pragma once
// Builders of the game's two house scenes.

#include "platform/core/Scene.h"

namespace content {

// "MischiefMode": the house, the cat and the mischief mode's board, Granny and flow.
void BuildMischiefScene(engine::Scene& scene);

}  // namespace content
