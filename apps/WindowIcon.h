#pragma once
// The window's icon: the cat's face, in the title bar and the task bar.

#include "platform/render/Picture.h"
#include "platform/window/Window.h"

namespace app {

inline void ShowCatIcon(engine::Window& window) {
    if (const auto icon = engine::Pictures::Find("cat_face.png")) {
        window.SetIcon(icon->width, icon->height, icon->rgba);
    }
}

}  // namespace app
