/*
 * Both public calls go through one setter, which switches the assigned panel object or, with none
 * assigned, logs an error and does nothing.
 */
#include "mischief/UIManager.h"

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

void UIManager::Awake() {
    instance = this;
}

void UIManager::ShowPunishmentPanel() {
    SetPanel(true);
}

void UIManager::HidePunishmentPanel() {
    SetPanel(false);
}

void UIManager::SetPanel(bool shown) {
    if (!punishmentPanel) {
        engine::Log::Error("Punishment Panel is not assigned in UIManager!");
        return;
    }
    punishmentPanel->SetActive(shown);
}
