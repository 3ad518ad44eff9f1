#pragma once
// The cat as both house scenes use it: the capsule and first-person controller, the eye
// camera (tagged "MainCamera") with the hold position, the hand, and the on-screen controls:
// the floating movement stick on the left, the look area on the right half, and the jump,
// pick-up, door and tear buttons.

#include "content/HouseLayout.h"
#include "platform/core/Engine.h"

class CatController;
class ContextKeys;
class CatHand;
namespace engine {
class Button;
class OnScreenStick;
}  // namespace engine

namespace content {

struct PlayerRig {
    engine::Ref<engine::SceneObject> cat;       // tagged "Player"
    engine::Ref<engine::SceneObject> eye;       // the camera target, tagged "MainCamera"
    engine::Ref<engine::SceneObject> controls;  // the controls canvas
    engine::Ref<CatController> controller;
    engine::Ref<CatHand> hand;
    engine::Ref<engine::OnScreenStick> stick;
    engine::Ref<engine::SceneObject> lookArea;
    engine::Ref<engine::SceneObject> jumpButton;  // held while pressed
    engine::Ref<engine::Button> pickupButton;
    engine::Ref<engine::Button> doorButton;
    engine::Ref<engine::Button> tearButton;
    engine::Ref<ContextKeys> keys;  // keys and pad buttons of the context buttons
};

// Builds the cat standing at `start`.
PlayerRig BuildPlayer(engine::Scene& scene, const Pose& start);

}  // namespace content
