/*
 * Runs one routine that shows each cutscene alone for its duration, then loads the gameplay scene;
 * empty lists go straight to the load.
 */
#include "story/CutsceneManager.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"

void CutsceneManager::Start() {
    if (cutscenes.size() != cutsceneDurations.size()) return;
    StartRoutine(PlayAll());
}

engine::Routine CutsceneManager::PlayAll() {
    while (currentCutsceneIndex < static_cast<std::int32_t>(cutscenes.size())) {
        const auto index = static_cast<std::size_t>(currentCutsceneIndex);
        // All objects go off first, so a null entry leaves nothing shown while its duration still
        // passes.
        for (const auto& cutscene : cutscenes) {
            if (cutscene) cutscene->SetActive(false);
        }
        if (cutscenes[index]) cutscenes[index]->SetActive(true);
        co_await engine::WaitSeconds(cutsceneDurations[index]);
        ++currentCutsceneIndex;
    }
    engine::Scenes().LoadScene("GamePlay");
}
