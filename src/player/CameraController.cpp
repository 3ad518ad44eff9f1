/*
 * Clamps the stored pitch each frame and writes it to the transform.
 */
#include "player/CameraController.h"

#include "platform/core/Transform.h"

using namespace engine;

void CameraController::Update() {
    const Vector2 look{0.0f, 0.0f};
    // With the default limits, SetPitch(90) becomes 60 here.
    xRotation = Clamp(xRotation - look.y * sensitivity, minYRotation, maxYRotation);
    transform().SetLocalRotation(Euler(xRotation, 0.0f, 0.0f));
    if (player) player->Rotate(kUp, look.x * sensitivity, Space::World);
}
