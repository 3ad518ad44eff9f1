#pragma once
// Where the renderer's view comes from: the highest-priority active camera of the loaded
// scenes. Private to the renderer.

#include "platform/render/Renderer.h"

namespace engine {

// Fills `view` from the camera that should be seen through; false (and `view` untouched)
// when there is none.
bool FindActiveView(RenderView& view);

}  // namespace engine
