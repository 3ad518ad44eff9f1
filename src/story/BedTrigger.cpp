/*
 * Logs the player's entry and deactivates the trigger's own object; other colliders are ignored.
 */
#include "story/BedTrigger.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Collider.h"

void BedTrigger::OnTriggerEnter(engine::Collider& other) {
    if (!other.CompareTag("Player")) return;
    engine::Log::Info("Player entered Bed Trigger!");
    sceneObject().SetActive(false);
}
