/*
 * Registers the waking controller in the shared instance slot and restarts play by loading the
 * active scene again by name.
 */
#include "boot/scenecontroller.h"

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Slots.h"

void scenecontroller::Awake() {
    engine::ReplaceDestroyingOlder(instance, *this);
}

void scenecontroller::RestartScene() {
    engine::Scenes().LoadScene(engine::Scenes().GetActiveScene().name());
}
