#include "boot/MainMenuManager.h"

#include "ads/AdsManager.h"
#include "boot/SmoothLoading.h"
#include "platform/app/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/Slots.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace {

void SetAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

}  // namespace

void MainMenuManager::Awake() {
    engine::ReplaceDestroyingOlder(instance, *this);
}

void MainMenuManager::OnDisable() {
    // Only while the slot holds this menu: an older menu that a newcomer has just replaced
    // is disabled on its way out and must not take the newcomer with it.
    if (instance.get() == this && !sceneObject().destroyQueued()) engine::Destroy(*this);
}

void MainMenuManager::ShowMenu() {
    menuShown = true;
    if (AudioManager::Instance && AudioManager::Instance->soundT) {
        Sound->SetActive(AudioManager::Instance->soundT->isOn());
    }
    SetAll(mainMenuObjects, true);
    if (gameplayManager) gameplayManager->sceneObject().SetActive(false);
    if (AdsManager::instance) AdsManager::instance->ShowBanner("MainMenu");
}

void MainMenuManager::StartGame() {
    menuShown = false;
    SetAll(mainMenuObjects, false);
    if (Sound) Sound->SetActive(false);
    if (gameplayManager) {
        gameplayManager->sceneObject().SetActive(true);
        gameplayManager->ActivateStoryGameplay();
    }
    engine::Haptics::Play(engine::HapticType::MediumImpact);
}

void MainMenuManager::RestartScene() {
    if (AdsManager::instance) AdsManager::instance->ShowInterstitial("RestartScene");
    loading->StartLoading(sceneObject().scene().buildIndex());
    // The story manager is reached through the menu's own reference to it: the story code
    // builds on the menu, not the other way round.
    if (gameplayManager) gameplayManager->BGMOff(false);
}

void MainMenuManager::SoundOff(bool val) {
    Sound->SetActive(val);
}
void MainMenuManager::SoundOn() {
    Sound->SetActive(true);
}
