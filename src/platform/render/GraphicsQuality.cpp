#include "platform/render/GraphicsQuality.h"

#include <algorithm>
#include <array>

#include "platform/app/Application.h"
#include "platform/core/Engine.h"

namespace engine {

namespace {
// Low, Medium, High. The lowest keeps a 1280 x 720 frame well inside 60 frames a second on a
// software rasteriser: a quarter of the pixels, the coarse meshes throughout and no shadows.
constexpr std::array<GraphicsLook, 3> kLooks{{
    {.renderScale = 0.5f, .particleStride = 4, .coarseMeshBelow = 1.0f, .shadowMapSize = 0},
    {.renderScale = 0.75f, .particleStride = 2, .coarseMeshBelow = 0.25f, .shadowMapSize = 512},
    {.renderScale = 1.0f,
     .particleStride = 1,
     .coarseMeshBelow = 0.12247449f,
     .shadowMapSize = 768},
}};
}  // namespace

GraphicsLook GraphicsLookFor(int level, int levelCount) {
    if (levelCount <= 1) return kLooks.back();
    level = std::clamp(level, 0, levelCount - 1);
    // Spread the levels over the table: the lowest is Low and the highest High.
    const int last = static_cast<int>(kLooks.size()) - 1;
    const int index = (level * last + (levelCount - 1) / 2) / (levelCount - 1);
    return kLooks[static_cast<std::size_t>(std::clamp(index, 0, last))];
}

GraphicsLook CurrentGraphicsLook() {
    if (!Engine::HasCurrent()) return kLooks.back();
    const auto* app = Engine::Current().GetService<ApplicationService>();
    if (app == nullptr) return kLooks.back();
    return GraphicsLookFor(app->qualityLevel(), static_cast<int>(app->qualityNames().size()));
}

}  // namespace engine
