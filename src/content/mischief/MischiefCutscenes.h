#pragma once
// The mischief scene's opening cutscenes: camera flights through the house with captions,
// each with its own camera, a caption line and a skip button. They start inactive and play
// when the scene manager activates them.

#include <vector>

#include "content/HouseLayout.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

class MischiefGameplay;

namespace content::mischief {

// Builds the cutscenes over `layout`'s rooms, appends them (with their durations) to the
// manager's chain and binds their skip buttons. Returns the cutscene objects in order.
std::vector<engine::Ref<engine::SceneObject>> BuildMischiefCutscenes(engine::Scene& scene,
                                                                     MischiefGameplay& manager,
                                                                     const HouseLayout& layout);

}  // namespace content::mischief
