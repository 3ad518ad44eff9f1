/*
 * Runs the opening as a chain: `Start` sets the cutscene sky and shows the first cutscene, each
 * finished `CutsceneTimer` advances the index and shows the next, and `EndCutscenes` hands over to
 * the player's objects. The end of the list, a skip and a later activation all meet in
 * `EndCutscenes`. The in-game controls work apart from the chain, except that pausing holds it up,
 * since its waits count game time.
 */
#include "story/StoryGameplay.h"

#include "ads/AdsManager.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"
#include "story/LevelManager.h"

namespace {

constexpr float kSkipButtonDelay = 3.0f;  // seconds of game time
constexpr float kMeowSeconds = 1.0f;

void Click() {
    if (AudioManager::Instance) AudioManager::Instance->ButtonClicked();
}

}  // namespace

void StoryGameplay::Awake() {
    engine::PublishLatest(instance, *this);
}

void StoryGameplay::ActivateStoryGameplay() {
    if (LevelManager::instance) LevelManager::instance->ContinueStory();
    // At the first activation `Start` has not run yet, so `started` is false and the opening is
    // left to it. Later activations get no second `Start` and must bring out the player's objects
    // here.
    if (started) EndCutscenes();
}

void StoryGameplay::OnDisable() {
    // Stopped first, or a pending delay could still bring up the next cutscene or the skip button
    // after everything below was put away.
    StopAllRoutines();
    if (sceneObject().destroyQueued()) return;  // the scene is going: nothing to put away
    SetObjectsActive(playerObjects, false);
    SetObjectsActive(cutscenes, false);
    if (skipButton) skipButton->SetActive(false);
    if (PausePanel) PausePanel->SetActive(false);
    if (cutsceneParticles) cutsceneParticles->SetActive(false);
}

void StoryGameplay::Start() {
    started = true;
    engine::RenderSettings::SetSkybox(cutsceneSkybox);
    if (cutsceneParticles) cutsceneParticles->SetActive(true);
    StartCutscenes();
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowBanner("StoryModeStarted");
}

void StoryGameplay::StartCutscenes() {
    SetObjectsActive(playerObjects, false);
    PlayNextCutscene();
    StartRoutine(ShowSkipButtonAfter(kSkipButtonDelay));
}

void StoryGameplay::PlayNextCutscene() {
    // With three cutscenes the index runs 0, 1, 2; the third timer raises it to 3, which ends the
    // chain. An empty list ends it at once.
    if (currentCutsceneIndex >= static_cast<std::int32_t>(cutscenes.size())) {
        EndCutscenes();
        return;
    }
    const auto index = static_cast<std::size_t>(currentCutsceneIndex);
    SetObjectsActive(cutscenes, false);
    if (cutscenes[index]) cutscenes[index]->SetActive(true);
    // One timer at a time, or two would both advance the index. Only `CutsceneTimer` advances it,
    // so a direct call to this method shows the current cutscene again with a full wait.
    if (timerHeld) StopRoutine(cutsceneTimerHandle);
    // A missing duration counts as none: the chain moves on next frame instead of stalling.
    const float duration = index < cutsceneDurations.size() ? cutsceneDurations[index] : 0.0f;
    cutsceneTimerHandle = StartRoutine(CutsceneTimer(duration));
    timerHeld = true;
}

engine::Routine StoryGameplay::CutsceneTimer(float duration) {
    co_await engine::WaitSeconds(duration);
    ++currentCutsceneIndex;
    PlayNextCutscene();
}

// Does not stop the timer itself: whoever ends the chain midway must do that first, as
// `SkipCutscenes` does, or the next cutscene would appear over play.
void StoryGameplay::EndCutscenes() {
    SetObjectsActive(cutscenes, false);
    SetObjectsActive(playerObjects, true);
    engine::RenderSettings::SetSkybox(gameplaySkybox);
    engine::RenderSettings::UpdateEnvironment();
    if (cutsceneParticles) cutsceneParticles->SetActive(false);
    if (skipButton) skipButton->SetActive(false);
}

void StoryGameplay::SkipCutscenes() {
    // A second skip finds no timer held, so it asks for no second interstitial and only repeats
    // the hand-over.
    if (timerHeld) {
        StopRoutine(cutsceneTimerHandle);
        cutsceneTimerHandle = {};
        timerHeld = false;
        if (AdsManager* ads = AdsManager::instance.get()) {
            ads->ShowInterstitial("skipcutscene");
        }
    }
    EndCutscenes();
    if (skipButton) skipButton->SetActive(false);
}

engine::Routine StoryGameplay::ShowSkipButtonAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (skipButton) skipButton->SetActive(true);
}

void StoryGameplay::SetObjectsActive(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                                     bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

void StoryGameplay::MeowSoundOn() {
    if (MeowSound) MeowSound->SetActive(true);
    StartRoutine(MeowOffAfter(kMeowSeconds));
}

engine::Routine StoryGameplay::MeowOffAfter(float delay) {
    co_await engine::WaitSeconds(delay);
    if (MeowSound) MeowSound->SetActive(false);
}

void StoryGameplay::SetPlayerRotationSpeed() {
    if (fpc && playerRotationS) fpc->RotationSpeed = playerRotationS->value();
}

void StoryGameplay::ShowTaskbar() {
    if (TaskbarShow) TaskbarShow->SetActive(true);
    if (TaskbarHide) TaskbarHide->SetActive(false);
    Click();
}

void StoryGameplay::HideTaskbar() {
    if (TaskbarHide) TaskbarHide->SetActive(true);
    if (TaskbarShow) TaskbarShow->SetActive(false);
    Click();
}

void StoryGameplay::PauseOn() {
    Click();
    if (PausePanel) PausePanel->SetActive(true);
    // A scale of 0 also holds back the waits counted in game time, so a running cutscene timer
    // goes on with its remaining seconds after the pause.
    engine::Time::SetTimeScale(0.0f);
}

void StoryGameplay::PauseOff() {
    Click();
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

void StoryGameplay::ObjPanel() {
    if (ObjectivePanel) ObjectivePanel->SetActive(false);
    Click();
}

// Despite the name, true switches the music on; `FollowMusicSetting` passes its setting straight
// through.
void StoryGameplay::BGMOff(bool on) {
    if (GameplayBGM) GameplayBGM->SetActive(on);
}

void StoryGameplay::RestartScene() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitial("RestartScene");
    // Play goes on at once, so the music plays on too: the level itself starts again.
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
    if (LevelManager::instance) LevelManager::instance->ReplayLevel();
}

void StoryGameplay::BackToMenu() {
    Click();
    if (PausePanel) PausePanel->SetActive(false);
    // The scale is global and outlives the panel, so it is put back before the level manager takes
    // over; left at 0, game time would stay stopped.
    engine::Time::SetTimeScale(1.0f);
    if (LevelManager::instance) LevelManager::instance->BackToMainMenu();
}
