/*
 * Plays the opening cutscenes one after another, then hands the scene to the player. Start sets
 * the cutscene sky and begins the chain: PlayNextCutscene shows one entry and starts a timer, and
 * the timer raises currentCutsceneIndex and calls it again until the list is used up. EndCutscenes
 * and SkipAllCutscenes both finish with the player's objects on and the gameplay sky set. The
 * button handlers skip references that are not set, and the pause works through the time scale,
 * which also holds the cutscene timer.
 */
#include "mischief/GameplayManager02.h"

#include "ads/KivAdsManager.h"
#include "mischief/GrannyMovementScene02.h"
#include "mischief/MischiefSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"

void GameplayManager02::Awake() {
    engine::PublishLatest(instance, *this);
}

// The cutscene sky and particles go first: with an empty cutscene list StartCutscenes runs
// straight through to EndCutscenes, and setting them afterwards would undo the gameplay sky.
void GameplayManager02::Start() {
    engine::RenderSettings::SetSkybox(cutsceneSkybox);
    if (cutsceneParticles) cutsceneParticles->SetActive(true);
    StartCutscenes();
    if (KivAdsManager* ads = KivAdsManager::_Instance.get()) ads->ShowBanner("GamePLayMischive");
}

void GameplayManager02::StartCutscenes() {
    SetObjectsActive(playerObjects, false);
    PlayNextCutscene();
    // With the music off the cutscene sounds keep the mute state the scene gave them.
    if (MischiefSound::MusicOn()) MuteCutsceneAudio(false);
}

void GameplayManager02::PlayNextCutscene() {
    if (currentCutsceneIndex >= static_cast<std::int32_t>(cutscenes.size())) {
        EndCutscenes();
        return;
    }
    SetObjectsActive(cutscenes, false);
    if (engine::SceneObject* cutscene =
            cutscenes[static_cast<std::size_t>(currentCutsceneIndex)].get()) {
        cutscene->SetActive(true);
    }
    StopRoutine(cutsceneTimerHandle);
    const auto index = static_cast<std::size_t>(currentCutsceneIndex);
    // A cutscene without a duration of its own gets 0 seconds: with three cutscenes and durations
    // of 4 and 6, index 2 is past the list and its wait is 0.
    const float duration = index < cutsceneDurations.size() ? cutsceneDurations[index] : 0.0f;
    cutsceneTimerHandle = StartRoutine(CutsceneTimer(duration));
}

engine::Routine GameplayManager02::CutsceneTimer(float duration) {
    co_await engine::WaitSeconds(duration);  // game time: a pause holds the cutscene
    ++currentCutsceneIndex;
    PlayNextCutscene();
}

void GameplayManager02::EndCutscenes() {
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    ChangeToGameplaySkybox();
}

void GameplayManager02::ChangeToGameplaySkybox() {
    engine::RenderSettings::SetSkybox(gameplaySkybox);
    engine::RenderSettings::UpdateEnvironment();
    if (cutsceneParticles) cutsceneParticles->SetActive(false);
}

// Stopping the timer makes the skip final: left running, it would raise the index and show the
// next cutscene over the gameplay.
void GameplayManager02::SkipAllCutscenes() {
    // The handle and the index are left as they are: a later ActivateGameplayManager goes on
    // from the same cutscene.
    StopRoutine(cutsceneTimerHandle);
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    ChangeToGameplaySkybox();
}

// After a skip at index 1 the chain starts again with cutscene 1 and its full duration. Once the
// index has reached the list's size, the call goes straight to EndCutscenes.
void GameplayManager02::ActivateGameplayManager() {
    sceneObject().SetActive(true);
    StartCutscenes();
}

void GameplayManager02::SetObjectsActive(
    const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

void GameplayManager02::MuteCutsceneAudio(bool mute) {
    for (const auto& cutscene : cutscenes) {
        if (!cutscene) continue;
        // Inactive objects contribute no sources: only the showing cutscene's sounds change.
        for (engine::AudioSource* source :
             cutscene->GetComponentsInChildren<engine::AudioSource>()) {
            source->SetMute(mute);
        }
    }
}

void GameplayManager02::meowSoundOn() {
    if (MeowSound) MeowSound->SetActive(true);
    // Each press has its own timer; the first to run out switches the meow off.
    StartRoutine(DisableMeowSoundAfterDelay());
}

// Presses at 0 s and 0.6 s end the meow at 1 s, when the first timer runs out.
engine::Routine GameplayManager02::DisableMeowSoundAfterDelay() {
    co_await engine::WaitSeconds(1.0f);
    if (MeowSound) MeowSound->SetActive(false);
}

void GameplayManager02::SetPlayerRotationSpeed() {
    if (fpc && playerRotationS) fpc->RotationSpeed = playerRotationS->value();
}

void GameplayManager02::ObjPanel() {
    if (ObjectivePanel) ObjectivePanel->SetActive(false);
    MischiefSound::ButtonClicked();
}

void GameplayManager02::ShowTaskbar() {
    if (TaskbarShow) TaskbarShow->SetActive(true);
    if (TaskbarHide) TaskbarHide->SetActive(false);
    MischiefSound::ButtonClicked();
}

void GameplayManager02::HideTaskbar() {
    if (TaskbarHide) TaskbarHide->SetActive(true);
    if (TaskbarShow) TaskbarShow->SetActive(false);
    MischiefSound::ButtonClicked();
}

void GameplayManager02::PauseOn() {
    MischiefSound::ButtonClicked();
    if (PausePanel) PausePanel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
}

void GameplayManager02::PauseOff() {
    MischiefSound::ButtonClicked();
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

// The value goes straight to SetActive, so true switches the music on and false switches it off.
void GameplayManager02::BGMOff(bool val) {
    if (GameplayBGM) GameplayBGM->SetActive(val);
}
