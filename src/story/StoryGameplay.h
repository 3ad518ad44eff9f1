#pragma once
// Runs story play once the menu has switched this manager's object on: the opening chain of
// cutscenes under the evening sky with the player's objects hidden, a skip button offered
// after 3 seconds, then the player's objects and the day sky. It also answers the in-game
// controls (pause, task bar, objective panel, look speed, meow, restart) and holds the
// effect and sound that a breaking object spawns.

#include <cstdint>
#include <vector>

#include "boot/StoryGameplayBase.h"
#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "settings/MusicFollower.h"

namespace engine {
class FirstPersonController;
class SceneObject;
class Slider;
}  // namespace engine
class StoryGranny;

class StoryGameplay : public StoryGameplayBase, public MusicFollower {
public:
    // The cat, its controls and the heads-up display; empty entries are skipped.
    std::vector<engine::Ref<engine::SceneObject>> playerObjects;
    // The opening cutscenes in playing order, each with its seconds on screen.
    std::vector<engine::Ref<engine::SceneObject>> cutscenes;
    std::vector<float> cutsceneDurations;
    engine::Ref<engine::SceneObject> ObjectivePanel;
    engine::Ref<engine::SceneObject> skipButton;        // optional
    static inline engine::Ref<StoryGameplay> instance;  // the latest created wins
    engine::Ref<StoryGranny> Granny;                    // sent to every break on the ground
    engine::Prefab throwEffect;                         // spawned where a thrown object breaks
    engine::AudioClipRef throwSound;
    engine::Prefab BrokenVase;                     // optional broken pieces
    engine::Ref<engine::SceneObject> GameplayBGM;  // active means playing
    engine::Ref<engine::FirstPersonController> fpc;
    engine::Ref<engine::Slider> playerRotationS;
    engine::SkyMaterial cutsceneSkybox;
    engine::SkyMaterial gameplaySkybox;
    engine::Ref<engine::SceneObject> TaskbarShow;
    engine::Ref<engine::SceneObject> TaskbarHide;
    engine::Ref<engine::SceneObject> PausePanel;
    engine::Ref<engine::SceneObject> MeowSound;          // plays its meow while active
    engine::Ref<engine::SceneObject> cutsceneParticles;  // optional, only during cutscenes

    void Awake() override;
    void Start() override;
    // Switching the object off (the menu coming back) ends the chain's timers for good and
    // puts the story's own objects away with it: the cat, its controls, the heads-up display.
    void OnDisable() override;

    void StartCutscenes();
    void PlayNextCutscene();
    void SkipCutscenes();
    static void SetObjectsActive(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                                 bool active);

    // Bound to the scene's controls and cutscene events.
    // The menu's start: the story goes on at the stored level. The opening plays at the
    // first start of the scene; a later start hands the cat its house at once.
    void ActivateStoryGameplay() override;
    void MeowSoundOn();
    void SetPlayerRotationSpeed();
    void ShowTaskbar();
    void HideTaskbar();
    void PauseOn();
    void PauseOff();
    void ObjPanel();
    void BGMOff(bool on) override;
    // The pause panel's restart: an interstitial, and the level being played starts again.
    void RestartScene();
    // The pause panel's and the completion panel's way back to the main menu.
    void BackToMenu();

    void FollowMusicSetting(bool on) override { BGMOff(on); }
    bool HoldsSceneSlot() const override { return instance.get() == this; }

    // A timer handle is held from the first cutscene until a skip, even after the chain ended.
    bool holdsCutsceneTimer() const { return timerHeld; }
    std::int32_t cutsceneIndex() const { return currentCutsceneIndex; }

private:
    engine::Routine CutsceneTimer(float duration);
    engine::Routine ShowSkipButtonAfter(float delay);
    engine::Routine MeowOffAfter(float delay);
    void EndCutscenes();

    std::int32_t currentCutsceneIndex = 0;
    engine::RoutineHandle cutsceneTimerHandle;  // cleared only by a skip
    bool timerHeld = false;                     // whether cutsceneTimerHandle was ever filled
    bool started = false;                       // the first run has been made
};
