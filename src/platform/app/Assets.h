#pragma once
// Where the game's data files live: $MC_ASSETS_DIR when it is set, otherwise the assets
// folder of the source tree the game was built from.

#include <string>
#include <string_view>

namespace engine {

std::string AssetsDir();
// AssetsDir() + "/" + name.
std::string AssetPath(std::string_view name);

}  // namespace engine
