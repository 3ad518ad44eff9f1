#pragma once
// The canvases every scene that changes scene through the loader holds: the main screen of
// the scene and the loading screen with its bar, plus the splash that switches between them;
// and the scene's analytics router.

#include <string>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

class SplashCanvases;
class SmoothLoading;

namespace content {

struct LoadingScreens {
    SplashCanvases* splash = nullptr;
    SmoothLoading* loader = nullptr;
    engine::SceneObject* systems = nullptr;     // the object that holds the splash
    engine::SceneObject* mainScreen = nullptr;  // the MainScreen canvas, active at start
    engine::SceneObject* loading = nullptr;     // the Loading canvas, inactive at start
};

// Builds the splash, an empty MainScreen canvas (sort order 0) for the scene's own content,
// and the loading canvas (sort order 20) with the loader on it.
LoadingScreens BuildLoadingScreens(engine::Scene& scene);

// A scene whose game content is still to come: its loading screens and a caption.
void BuildPlaceholderScene(engine::Scene& scene, const std::string& caption);

}  // namespace content
