/*
 * Builds paths under one data folder, looking up the environment on each call; an empty variable
 * counts as unset.
 */
#include "platform/app/Assets.h"

#include <cstdlib>

namespace engine {

std::string AssetsDir() {
    if (const char* dir = std::getenv("MC_ASSETS_DIR"); dir != nullptr && *dir != '\0') return dir;
    return MC_DEFAULT_ASSETS_DIR;
}

std::string AssetPath(std::string_view name) {
    return AssetsDir() + "/" + std::string(name);
}

}  // namespace engine
