#pragma once
// What the game's window starts with: the cat's face for its icon, and a depth buffer only
// when the graphics level it starts at needs one.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/app/Application.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/Picture.h"
#include "platform/window/Window.h"
#include "settings/PrefKeys.h"

namespace app {

// The window's icon: the cat's face, in the title bar and the task bar.
inline void ShowCatIcon(engine::Window& window) {
    if (const auto icon = engine::Pictures::Find("cat_face.png")) {
        window.SetIcon(icon->width, icon->height, icon->rgba);
    }
}

// Whether the window's frame needs a depth buffer: only when the game starts at a level that
// draws the 3D view at the window's size, straight into it. A smaller view is stretched into
// a window without one, which a software rasteriser does on its fast path. `asked`: the level
// given on the command line, otherwise the one stored in `dataDir`, otherwise the default. A
// level changed later in the settings menu still draws right, only with a copy more or less,
// until the next start.
inline bool WindowNeedsDepth(const std::string& dataDir, std::optional<int> asked) {
    const engine::ApplicationSettings defaults;
    int level = defaults.qualityLevel;
    if (asked) {
        level = *asked;
    } else if (const std::int32_t stored =
                   engine::PreferenceStore(dataDir).GetInt(PrefKeys::GraphicsQuality.name, -1);
               stored >= 0) {
        level = stored;
    }
    const int levels = static_cast<int>(defaults.qualityNames.size());
    return engine::GraphicsLookFor(level, levels).renderScale >= 1.0f;
}

}  // namespace app
