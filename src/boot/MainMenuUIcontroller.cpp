/*
 * Switches between two play button and text pairs, with isSecondActive as the record of which is
 * up, and stops the game time behind a pause panel. Start must run first, since it connects the
 * arrows and brings the visible pair in line with the flag's default.
 */
#include "boot/MainMenuUIcontroller.h"

#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace {

void Click() {
    if (AudioManager::Instance) AudioManager::Instance->ButtonClicked();
}

}  // namespace

void MainMenuUIcontroller::Start() {
    engine::Ref<MainMenuUIcontroller> self(this);
    leftButton->onClick.AddListener(
        [self] {
            if (self) self->ActivateFirstOption();
        },
        "MainMenuUIcontroller.ActivateFirstOption");
    rightButton->onClick.AddListener(
        [self] {
            if (self) self->ActivateSecondOption();
        },
        "MainMenuUIcontroller.ActivateSecondOption");
    ShowOption(false);
}

void MainMenuUIcontroller::ActivateFirstOption() {
    // The flag guards against repeats: with option 1 up, another left press changes nothing and
    // plays no click.
    if (!isSecondActive) return;
    isSecondActive = false;
    ShowOption(false);
    Click();
}

void MainMenuUIcontroller::ActivateSecondOption() {
    if (isSecondActive) return;
    isSecondActive = true;
    ShowOption(true);
    Click();
}

void MainMenuUIcontroller::PauseOn() {
    Click();
    PausePanel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
}

void MainMenuUIcontroller::PauseOff() {
    Click();
    PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

// Sets both pairs on every call, so the result does not depend on what was visible before; true
// leaves only playButton2 and text2 on.
void MainMenuUIcontroller::ShowOption(bool second) {
    playButton1->sceneObject().SetActive(!second);
    text1->sceneObject().SetActive(!second);
    playButton2->sceneObject().SetActive(second);
    text2->sceneObject().SetActive(second);
}
