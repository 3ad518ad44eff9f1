#pragma once
// The tutorial scene: the living room of the house with the cat and its controls, and the
// guided steps over them (walk, look, tear a cushion, pick up and throw a pot, hide in a box)
// ending on a panel that leads back to the menu.

#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class TutorialManager;

namespace content {

struct TutorialParts {
    engine::Ref<TutorialManager> manager;
    engine::Ref<engine::SceneObject> startButton;
    engine::Ref<engine::SceneObject> nextButton;  // the message panel's dismiss button
    engine::Ref<engine::SceneObject> menuButton;  // on the completion panel
};

TutorialParts BuildTutorialScene(engine::Scene& scene);

}  // namespace content
