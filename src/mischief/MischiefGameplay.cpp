/*
 * Drives the cutscene chain from one index and one timer. PlayNextCutscene hides all the
 * cutscenes, shows the one at currentCutsceneIndex and starts its timer; when the wait ends, the
 * timer raises the index and calls back, and an index at the list's size leads to EndCutscenes. A
 * skip reaches the same end state without moving the index. The waits run on game time, so PauseOn
 * holds both the chain and the meow timer until PauseOff.
 */
#include "mischief/MischiefGameplay.h"

#include "ads/AdsManager.h"
#include "mischief/MischiefGranny.h"
#include "mischief/MischiefSound.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"

void MischiefGameplay::Awake() {
    engine::PublishLatest(instance, *this);
}

// With no cutscenes to play, StartCutscenes has already set the gameplay sky when it returns, so
// the cutscene sky and particles have to be set before it.
void MischiefGameplay::Start() {
    engine::RenderSettings::SetSkybox(cutsceneSkybox);
    if (cutsceneParticles) cutsceneParticles->SetActive(true);
    StartCutscenes();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner("GamePLayMischive");
}

// The unmuting follows PlayNextCutscene because sound sources are collected from active objects
// only, and before that call the cutscene may still be hidden.
void MischiefGameplay::StartCutscenes() {
    SetObjectsActive(playerObjects, false);
    PlayNextCutscene();
    // With the music off the cutscene sounds keep the mute state the scene gave them.
    if (MischiefSound::MusicOn()) MuteCutsceneAudio(false);
}

void MischiefGameplay::PlayNextCutscene() {
    if (currentCutsceneIndex >= static_cast<std::int32_t>(cutscenes.size())) {
        EndCutscenes();
        return;
    }
    SetObjectsActive(cutscenes, false);
    if (engine::SceneObject* cutscene =
            cutscenes[static_cast<std::size_t>(currentCutsceneIndex)].get()) {
        cutscene->SetActive(true);
    }
    // A timer left over from an earlier start would raise the index during the new cutscene and
    // cut it short.
    StopRoutine(cutsceneTimerHandle);
    const auto index = static_cast<std::size_t>(currentCutsceneIndex);
    const float duration = index < cutsceneDurations.size() ? cutsceneDurations[index] : 0.0f;
    cutsceneTimerHandle = StartRoutine(CutsceneTimer(duration));
}

engine::Routine MischiefGameplay::CutsceneTimer(float duration) {
    co_await engine::WaitSeconds(duration);  // game time: a pause holds the cutscene
    ++currentCutsceneIndex;
    PlayNextCutscene();
}

void MischiefGameplay::EndCutscenes() {
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    ChangeToGameplaySkybox();
}

void MischiefGameplay::ChangeToGameplaySkybox() {
    engine::RenderSettings::SetSkybox(gameplaySkybox);
    engine::RenderSettings::UpdateEnvironment();
    if (cutsceneParticles) cutsceneParticles->SetActive(false);
}

void MischiefGameplay::SkipAllCutscenes() {
    // The handle and the index are left as they are: a later ActivateStoryGameplay goes on
    // from the same cutscene.
    StopRoutine(cutsceneTimerHandle);
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    ChangeToGameplaySkybox();
}

// Called while a cutscene is running, this starts its wait afresh: 3 s into a 5 s cutscene, the
// next one is again 5 s away.
void MischiefGameplay::ActivateStoryGameplay() {
    sceneObject().SetActive(true);
    StartCutscenes();
}

void MischiefGameplay::SetObjectsActive(
    const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

void MischiefGameplay::MuteCutsceneAudio(bool mute) {
    for (const auto& cutscene : cutscenes) {
        if (!cutscene) continue;
        // Inactive objects contribute no sources: only the showing cutscene's sounds change.
        for (engine::AudioSource* source :
             cutscene->GetComponentsInChildren<engine::AudioSource>()) {
            source->SetMute(mute);
        }
    }
}

void MischiefGameplay::MeowSoundOn() {
    if (MeowSound) MeowSound->SetActive(true);
    // Each press has its own timer; the first to run out switches the meow off.
    StartRoutine(DisableMeowSoundAfterDelay());
}

engine::Routine MischiefGameplay::DisableMeowSoundAfterDelay() {
    co_await engine::WaitSeconds(1.0f);
    if (MeowSound) MeowSound->SetActive(false);
}

void MischiefGameplay::SetPlayerRotationSpeed() {
    if (fpc && playerRotationS) fpc->RotationSpeed = playerRotationS->value();
}

void MischiefGameplay::ObjPanel() {
    if (ObjectivePanel) ObjectivePanel->SetActive(false);
    MischiefSound::ButtonClicked();
}

void MischiefGameplay::ShowTaskbar() {
    if (TaskbarShow) TaskbarShow->SetActive(true);
    if (TaskbarHide) TaskbarHide->SetActive(false);
    MischiefSound::ButtonClicked();
}

void MischiefGameplay::HideTaskbar() {
    if (TaskbarHide) TaskbarHide->SetActive(true);
    if (TaskbarShow) TaskbarShow->SetActive(false);
    MischiefSound::ButtonClicked();
}

void MischiefGameplay::PauseOn() {
    MischiefSound::ButtonClicked();
    if (PausePanel) PausePanel->SetActive(true);
    engine::Time::SetTimeScale(0.0f);
}

// Sets normal speed outright; a different time scale in force before the pause is not restored.
void MischiefGameplay::PauseOff() {
    MischiefSound::ButtonClicked();
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

// FollowMusicSetting passes the setting on unchanged, so true means music on, in spite of the
// name.
void MischiefGameplay::BGMOff(bool val) {
    if (GameplayBGM) GameplayBGM->SetActive(val);
}
