#include "content/BuildList.h"

#include "content/BootScene.h"
#include "content/GameScenes.h"
#include "content/LoadingScreens.h"
#include "content/StoryModeScene.h"
#include "content/TutorialScene.h"
#include "content/story/StoryPlay.h"

namespace content {

// The start-up sequence loads build index 1 for a returning player and build index 2 right
// after a first-time player accepts the privacy policy.
std::vector<engine::SceneEntry> BuildList() {
    return {
        {"scenes/Boot.scene", BuildBootScene},
        {"scenes/StoryModeScene.scene",
         [](engine::Scene& scene) { story::BuildStoryPlay(scene, BuildStoryModeScene(scene)); }},
        {"scenes/Tutorial.scene", [](engine::Scene& scene) { BuildTutorialScene(scene); }},
        {"scenes/MischiefMode.scene", BuildMischiefScene},
    };
}

}  // namespace content
