#pragma once
// What the two hiding boxes share: noticing the player's character within `detectionRadius`,
// offering the hide button, putting the character at the hiding spot frozen (its controller
// off) and back out in front of the box. Each box keeps its own button calls and the distance
// in front of it at which the character comes out.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace engine {
class CharacterController;
class Collider;
class SceneObject;
class Transform;
}  // namespace engine

class HidingSpot : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> player;                      // found by detection
    engine::Ref<engine::CharacterController> playerController;  // the character's controller
    bool isPlayerInside = false;                                // read by Granny
    engine::Ref<engine::SceneObject> hideButton;                // optional
    engine::Ref<engine::SceneObject> comeOutButton;             // optional
    engine::Vector3 hidePosition{0.0f};                         // world position while hidden
    engine::Vector3 hideRotation{0.0f};         // Euler angles in degrees while hidden
    float detectionRadius = 3.0f;               // scene units around the box
    engine::Ref<engine::Collider> boxCollider;  // the box's own, taken at first run

    void Start() override;
    void Update() override { DetectPlayer(); }

protected:
    HidingSpot() = default;
    void DetectPlayer();
    void Hide();
    // Puts the character `exitDistance` units in front of the box.
    void ComeOut(float exitDistance);

private:
    // Every other hiding box (of the kind Granny knows) loses both of its buttons.
    void HideButtonsOfOtherBoxes();
    void ShowButtons(bool hide, bool comeOut);
};
