#pragma once
// A pick-up button for the nearest of a few items: shown while one lies strictly within
// `pickupRange` of this object; pressing it sets the item down in front and puts it away.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Button;
class SceneObject;
}  // namespace engine

class PickupManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> items;  // empty entries skipped
    float pickupRange = 2.0f;                             // metres
    engine::Ref<engine::Button> pickupButton;

    void Start() override;
    void Update() override;
    void PickUpItem();

    engine::SceneObject* nearest() const { return nearestItem.get(); }

private:
    void FindNearestItem();
    engine::Ref<engine::SceneObject> nearestItem;
};
