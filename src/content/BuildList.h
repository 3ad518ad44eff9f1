#pragma once
// The build list: every scene of the game in build order (index 0 is the boot scene).

#include <vector>

#include "platform/core/SceneManager.h"

namespace content {

std::vector<engine::SceneEntry> BuildList();

}  // namespace content
