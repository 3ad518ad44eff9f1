/*
 * Keeps one of two play button and caption pairs visible and runs the pause panel. The arrow
 * listeners set up in Start lead to the two Activate methods, which update isSecondActive, then
 * the display, then play the click. ShowOption only changes visibility, so its callers must keep
 * the flag in step.
 */
#include "boot/MainMenuUIController.h"

#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace {

void Click() {
    if (AudioManager::Instance) AudioManager::Instance->ButtonClicked();
}

}  // namespace

void MainMenuUIController::Start() {
    // The listeners hold a checked reference, so a click arriving after this component is gone
    // does nothing.
    engine::Ref<MainMenuUIController> self(this);
    leftButton->onClick.AddListener(
        [self] {
            if (self) self->ActivateFirstOption();
        },
        "MainMenuUIController.ActivateFirstOption");
    rightButton->onClick.AddListener(
        [self] {
            if (self) self->ActivateSecondOption();
        },
        "MainMenuUIController.ActivateSecondOption");
    ShowOption(false);
}

void MainMenuUIController::ActivateFirstOption() {
    if (!isSecondActive) return;
    isSecondActive = false;
    ShowOption(false);
    Click();
}

void MainMenuUIController::ActivateSecondOption() {
    if (isSecondActive) return;
    isSecondActive = true;
    ShowOption(true);
    Click();
}

void MainMenuUIController::PauseOn() {
    Click();
    PausePanel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
}

void MainMenuUIController::PauseOff() {
    Click();
    PausePanel->SetActive(false);
    // Sets normal speed outright; a different scale in force before the pause is not restored.
    engine::Time::SetTimeScale(1.0f);
}

void MainMenuUIController::ShowOption(bool second) {
    firstPlayButton->sceneObject().SetActive(!second);
    firstCaption->sceneObject().SetActive(!second);
    secondPlayButton->sceneObject().SetActive(second);
    secondCaption->sceneObject().SetActive(second);
}
