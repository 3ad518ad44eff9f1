/*
 * Looks for the player around the box every frame and moves the character into hiding and out
 * again. DetectPlayer stores the character and its controller, and Hide and ComeOut do nothing
 * until it has done so once. The flag isPlayerInside makes the two alternate, so a repeated press
 * has no effect.
 */
#include "mischief/HidingSpot.h"

#include "mischief/HidingBox.h"
#include "platform/character/CharacterController.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace {
void SetShown(const engine::Ref<engine::SceneObject>& button, bool shown) {
    if (button) button->SetActive(shown);
}
}  // namespace

void HidingSpot::Start() {
    boxCollider = GetComponent<engine::Collider>();
    SetShown(hideButton, false);
    SetShown(comeOutButton, false);
}

void HidingSpot::DetectPlayer() {
    // The hidden character's collider is off, so while it hides nothing is found here and
    // every box keeps its hide button hidden.
    const std::vector<engine::Collider*> near =
        engine::Physics::OverlapSphereWithTag(transform().position(), detectionRadius, "Player");
    engine::Collider* found = near.empty() ? nullptr : near.front();
    if (found == nullptr) {
        SetShown(hideButton, false);
        return;
    }
    // Looked up again only when a different character is found. The reference is kept when nothing
    // is near, because ComeOut needs it while the hidden character cannot be detected.
    if (!player || player.get() != &found->transform()) {
        player = &found->transform();
        playerController = found->GetComponent<engine::CharacterController>();
    }
    // Detection touches the hide button only; the come-out button is left to Hide and ComeOut.
    if (isPlayerInside) return;
    SetShown(hideButton, true);
}

void HidingSpot::Hide() {
    if (!player || isPlayerInside) return;
    isPlayerInside = true;
    HideButtonsOfOtherBoxes();
    ShowButtons(false, true);
    player->SetPositionAndRotation(hidePosition, engine::Euler(hideRotation));
    if (playerController) playerController->SetEnabled(false);
    if (boxCollider) boxCollider->SetEnabled(false);
    engine::Log::Info(player->name() + " is hiding in " + name());
}

void HidingSpot::ComeOut(float exitDistance) {
    if (!player || !isPlayerInside) return;
    isPlayerInside = false;
    HideButtonsOfOtherBoxes();
    ShowButtons(true, false);
    // Moved while the controller and the box's collider are still off, so the character is clear
    // of the box before both work again. With 2.5 and a box at z = 0 facing +z, it stands at z =
    // 2.5, at the box's own height.
    player->SetPosition(transform().position() + transform().forward() * exitDistance);
    if (playerController) playerController->SetEnabled(true);
    if (boxCollider) boxCollider->SetEnabled(true);
    engine::Log::Info(player->name() + " left the hiding box: " + name());
}

void HidingSpot::HideButtonsOfOtherBoxes() {
    // Only HidingBox boxes are searched: other kinds of box keep their buttons.
    for (HidingBox* box : engine::FindObjectsOfType<HidingBox>()) {
        if (static_cast<HidingSpot*>(box) == this) continue;
        SetShown(box->hideButton, false);
        SetShown(box->comeOutButton, false);
    }
}

void HidingSpot::ShowButtons(bool hide, bool comeOut) {
    SetShown(hideButton, hide);
    SetShown(comeOutButton, comeOut);
}
