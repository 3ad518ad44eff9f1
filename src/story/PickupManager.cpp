/*
 * Update searches the items afresh each frame and lets the button's visibility follow the result.
 * A press therefore acts on whatever the last search left in `nearestItem`, which can be empty.
 */
#include "story/PickupManager.h"

#include "platform/core/Math.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

namespace {
constexpr float kSetDownAhead = 2.0f;  // metres in front of this object
}  // namespace

void PickupManager::Start() {
    if (!pickupButton) return;
    pickupButton->sceneObject().SetActive(false);
    // The listener holds a Ref and tests it, so a click arriving once this component is gone does
    // nothing.
    engine::Ref<PickupManager> self(this);
    pickupButton->onClick.AddListener(
        [self] {
            if (self) self->PickUpItem();
        },
        "PickupManager.PickUpItem");
}

void PickupManager::Update() {
    FindNearestItem();
    if (pickupButton) pickupButton->sceneObject().SetActive(static_cast<bool>(nearestItem));
}

void PickupManager::FindNearestItem() {
    nearestItem.Reset();
    const engine::Vector3 here = transform().position();
    // Starting from the range lets one comparison serve both tests: with a range of 2, items at
    // 1.5 and 1.2 metres leave the second chosen, and one at exactly 2 is not taken.
    float best = pickupRange;
    for (const auto& item : items) {
        if (!item) continue;
        const float distance = engine::Distance(here, item->transform().position());
        // Strictly closer than the best so far: on a tie the earlier entry stays.
        if (distance < best) {
            best = distance;
            nearestItem = item;
        }
    }
}

void PickupManager::PickUpItem() {
    if (!nearestItem) return;
    nearestItem->transform().SetPosition(transform().position() +
                                         transform().forward() * kSetDownAhead);
    nearestItem->SetActive(false);
    if (pickupButton) pickupButton->sceneObject().SetActive(false);
}
