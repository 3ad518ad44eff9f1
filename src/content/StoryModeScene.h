#pragma once
// The story-mode scene: the main menu on top of the story, the settings and pause panels,
// the sound service and the loading screens.

#include "platform/core/Scene.h"

class AudioManager;
class MainMenuManager;
class MainMenuUIController;

namespace content {

struct MainMenuParts {
    MainMenuManager* manager = nullptr;
    MainMenuUIController* options = nullptr;
    AudioManager* sound = nullptr;
};

// Builds the menu, its panels and the sound service into `scene`; the story's own objects
// are added beside them (the story manager goes into `manager->gameplayManager`).
MainMenuParts BuildStoryModeScene(engine::Scene& scene);

}  // namespace content
