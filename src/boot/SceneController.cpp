/*
 * Claims the shared slot on Awake and restarts whichever scene is active, looked up by name.
 */
#include "boot/SceneController.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Slots.h"

void SceneController::Awake() {
    engine::ReplaceDestroyingOlder(instance, *this);
}

void SceneController::RestartScene() {
    engine::Scenes().LoadScene(engine::Scenes().GetActiveScene().name());
}
