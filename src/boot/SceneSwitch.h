#pragma once
// A button that loads a scene by name through the loader and asks for an interstitial.

#include <string>

#include "platform/core/Component.h"

class SceneSwitch : public engine::Behaviour {
public:
    // The scene's file name without folder and extension, e.g. "MischiefMode".
    std::string sceneToLoad;

    // Click sound, then the load, then the analytics button event naming both scenes.
    void OnButtonClick();
    // Time scale back to 1, the loader on build index `i`, then the interstitial.
    void ChangeScene(int i);
    // The first build index whose scene is named `sceneName` (exact); the active scene's
    // index, with an error line, when the build has no such scene.
    static int GetSceneIndexByName(const std::string& sceneName);
};
