/*
 * Turns its object towards the target on every update, and does nothing without a target.
 */
#include "player/lookAtCam.h"

#include "platform/core/Transform.h"

void lookAtCam::Update() {
    if (target) transform().LookAt(*target);
}
