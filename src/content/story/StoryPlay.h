#pragma once
// The playing half of the story-mode scene: the house, the cat, the story manager (off until
// the menu starts a game), the opening and errand cutscenes, the task board, the errand
// buttons, the level manager and the punishment bar.

#include "content/StoryModeScene.h"
#include "platform/core/Scene.h"

class StoryGameplay;
class TaskManager;

namespace content::story {

struct StoryPlay {
    StoryGameplay* manager = nullptr;  // nullptr when the house could not be loaded
    TaskManager* errands = nullptr;
};

// Builds story play beside the menu of `menu` and hands the story manager to the menu.
StoryPlay BuildStoryPlay(engine::Scene& scene, const MainMenuParts& menu);

}  // namespace content::story
