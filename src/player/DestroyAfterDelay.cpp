/*
 * Schedules the removal once, in Start, so a later change of delay has no effect.
 */
#include "player/DestroyAfterDelay.h"

#include "platform/core/Engine.h"

void DestroyAfterDelay::Start() {
    engine::Destroy(sceneObject(), static_cast<float>(delay));
}
