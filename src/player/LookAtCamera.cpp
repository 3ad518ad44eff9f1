/*
 * Turns the object again every frame, so it follows a moving target; without one its rotation is
 * left alone.
 */
#include "player/LookAtCamera.h"

#include "platform/core/Transform.h"

void LookAtCamera::Update() {
    if (target) transform().LookAt(*target);
}
