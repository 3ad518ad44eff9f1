/*
 * Asks the engine once, from Start, to destroy its own object after the set delay.
 */
#include "player/destroythisobject.h"

#include "platform/core/Engine.h"

void destroythisobject::Start() {
    engine::Destroy(sceneObject(), static_cast<float>(delay));
}
