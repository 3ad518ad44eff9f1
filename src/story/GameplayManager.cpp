/*
 * Opens the scene with a chain of cutscenes, hands over to play, and serves the pause, taskbar and
 * sound controls. Start hides the player objects and shows the first cutscene; each CutsceneTimer
 * advances the index and calls PlayNextCutscene, until the list runs out and EndCutscenes swaps
 * sky, particles and objects. SkipCutscenes reaches the same end early. The waits run on game
 * time, so a pause holds them too.
 */
#include "story/GameplayManager.h"

#include "ads/KivAdsManager.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace {

constexpr float kSkipButtonDelay = 3.0f;  // seconds of game time
constexpr float kMeowSeconds = 1.0f;

void Click() {
    if (AudioManager::Instance) AudioManager::Instance->ButtonClicked();
}

}  // namespace

void GameplayManager::Awake() {
    engine::PublishLatest(instance, *this);
}

void GameplayManager::Start() {
    engine::RenderSettings::SetSkybox(cutsceneSkybox);
    if (cutsceneParticles) cutsceneParticles->SetActive(true);
    StartCutscenes();
    if (KivAdsManager* ads = KivAdsManager::_Instance.get()) ads->ShowBanner("StoryModeStarted");
}

void GameplayManager::StartCutscenes() {
    SetObjectsActive(playerObjects, false);
    PlayNextCutscene();
    StartRoutine(ShowSkipButtonAfter(kSkipButtonDelay));
}

// Shows the entry at currentCutsceneIndex alone, or ends the sequence once the index reaches the
// list's size; an empty list ends it at once.
void GameplayManager::PlayNextCutscene() {
    if (currentCutsceneIndex >= static_cast<std::int32_t>(cutscenes.size())) {
        EndCutscenes();
        return;
    }
    const auto index = static_cast<std::size_t>(currentCutsceneIndex);
    SetObjectsActive(cutscenes, false);
    if (cutscenes[index]) cutscenes[index]->SetActive(true);
    // Only one timer may advance the index, so the one held from the previous step is dropped
    // before the next starts.
    if (timerHeld) StopRoutine(cutsceneTimerHandle);
    // A missing duration counts as none: the chain moves on next frame instead of stalling.
    const float duration = index < cutsceneDurations.size() ? cutsceneDurations[index] : 0.0f;
    cutsceneTimerHandle = StartRoutine(CutsceneTimer(duration));
    timerHeld = true;
}

engine::Routine GameplayManager::CutsceneTimer(float duration) {
    co_await engine::WaitSeconds(duration);
    ++currentCutsceneIndex;
    PlayNextCutscene();
}

void GameplayManager::EndCutscenes() {
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    engine::RenderSettings::SetSkybox(gameplaySkybox);
    // Comes after the sky change, so the environment is refreshed from the gameplay sky.
    engine::RenderSettings::UpdateEnvironment();
    if (cutsceneParticles) cutsceneParticles->SetActive(false);
    if (skipButton) skipButton->SetActive(false);
}

void GameplayManager::SkipCutscenes() {
    // The pending timer has to stop first, or it would wake after the end and show the next
    // cutscene. The interstitial is asked for only when a timer is held.
    if (timerHeld) {
        StopRoutine(cutsceneTimerHandle);
        cutsceneTimerHandle = {};
        timerHeld = false;
        if (KivAdsManager* ads = KivAdsManager::_Instance.get()) {
            ads->ShowInterstitial("skipcutscene");
        }
    }
    EndCutscenes();
    if (skipButton) skipButton->SetActive(false);
}

engine::Routine GameplayManager::ShowSkipButtonAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (skipButton) skipButton->SetActive(true);
}

void GameplayManager::SetObjectsActive(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                                       bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

void GameplayManager::meowSoundOn() {
    if (MeowSound) MeowSound->SetActive(true);
    StartRoutine(MeowOffAfter(kMeowSeconds));
}

engine::Routine GameplayManager::MeowOffAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (MeowSound) MeowSound->SetActive(false);
}

// Copies the control's value unscaled and stores nothing, so it has to be called again after a
// change.
void GameplayManager::SetPlayerRotationSpeed() {
    if (fpc && playerRotationS) fpc->RotationSpeed = playerRotationS->value();
}

void GameplayManager::ShowTaskbar() {
    if (TaskbarShow) TaskbarShow->SetActive(true);
    if (TaskbarHide) TaskbarHide->SetActive(false);
    Click();
}

void GameplayManager::HideTaskbar() {
    if (TaskbarHide) TaskbarHide->SetActive(true);
    if (TaskbarShow) TaskbarShow->SetActive(false);
    Click();
}

// The time scale is global and stays at 0 after this returns; PauseOff sets it to 1, not to the
// value it had before.
void GameplayManager::PauseOn() {
    Click();
    if (PausePanel) PausePanel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
}

void GameplayManager::PauseOff() {
    Click();
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

void GameplayManager::ObjPanel() {
    if (ObjectivePanel) ObjectivePanel->SetActive(false);
    Click();
}

// The argument is the wanted state: true turns the music object on, false turns it off.
void GameplayManager::BGMOff(bool on) {
    if (GameplayBGM) GameplayBGM->SetActive(on);
}

// The music goes off through the published instance, which need not be this object.
void GameplayManager::RestartScene() {
    if (KivAdsManager* ads = KivAdsManager::_Instance.get()) ads->ShowInterstitial("RestartScene");
    if (instance && instance->GameplayBGM) instance->GameplayBGM->SetActive(false);
}
