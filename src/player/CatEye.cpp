/*
 * Remembers the eye's parent and local pose, and restores them on enabling.
 */
#include "player/CatEye.h"

#include "platform/core/Transform.h"

using namespace engine;

void CatEye::Awake() {
    home_ = transform().parent();
    localPosition_ = transform().localPosition();
    localRotation_ = transform().localRotation();
}

void CatEye::OnEnable() {
    // With no recorded parent, or still under it, the pose stays as it is.
    if (!home_ || transform().parent() == home_.get()) return;
    transform().SetParent(home_.get(), false);
    transform().SetLocalPosition(localPosition_);
    transform().SetLocalRotation(localRotation_);
}
