#pragma once
// Runs the mischief scene from its first frame to the hand-over to the player: the chain of
// opening cutscenes with the player's objects hidden, then the gameplay sky and the player's
// objects. It answers the scene's small controls (skip, pause, task bar, objective panel,
// look speed, meow) and is where the mode's behaviours find Granny and the landing effects.

#include <cstdint>
#include <vector>

#include "platform/app/Application.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "settings/MusicFollower.h"

namespace engine {
class FirstPersonController;
class SceneObject;
class Slider;
}  // namespace engine
class MischiefGranny;

class MischiefGameplay : public engine::Behaviour, public MusicFollower {
public:
    // The player's character, controls and heads-up display; empty entries are skipped.
    std::vector<engine::Ref<engine::SceneObject>> playerObjects;
    // The opening cutscenes in playing order; each plays by itself when activated.
    std::vector<engine::Ref<engine::SceneObject>> cutscenes;
    std::vector<float> cutsceneDurations;  // seconds on screen, one per cutscene
    engine::Ref<engine::SceneObject> ObjectivePanel;
    std::int32_t currentCutsceneIndex = 0;  // the cutscene now showing
    engine::RoutineHandle cutsceneTimerHandle;
    static inline engine::Ref<MischiefGameplay> instance;  // the latest created wins
    engine::Ref<MischiefGranny> Granny;
    engine::Prefab throwEffect;  // spawned where a thrown breakable lands
    engine::AudioClipRef throwSound;
    engine::Prefab BrokenVase;  // optional: broken pieces spawned in its place
    engine::Ref<engine::SceneObject> GameplayBGM;
    engine::Ref<engine::FirstPersonController> fpc;  // receives the look speed
    engine::Ref<engine::Slider> playerRotationS;     // the look-speed slider
    engine::SkyMaterial cutsceneSkybox;
    engine::SkyMaterial gameplaySkybox;
    engine::Ref<engine::SceneObject> TaskbarShow;
    engine::Ref<engine::SceneObject> TaskbarHide;
    engine::Ref<engine::SceneObject> PausePanel;
    engine::Ref<engine::SceneObject> MeowSound;          // plays its meow when activated
    engine::Ref<engine::SceneObject> cutsceneParticles;  // optional, only during cutscenes

    void Awake() override;
    void Start() override;

    // Bound to the scene's controls.
    void SkipAllCutscenes();
    void ActivateStoryGameplay();
    void MeowSoundOn();
    void SetPlayerRotationSpeed();
    void ObjPanel();
    void ShowTaskbar();
    void HideTaskbar();
    void PauseOn();
    void PauseOff();

    // Called by the audio settings with the music setting whenever it is applied.
    void BGMOff(bool val);
    void FollowMusicSetting(bool on) override { BGMOff(on); }
    bool HoldsSceneSlot() const override { return instance.get() == this; }

private:
    void StartCutscenes();
    void PlayNextCutscene();
    engine::Routine CutsceneTimer(float duration);
    void EndCutscenes();
    void ChangeToGameplaySkybox();
    static void SetObjectsActive(const std::vector<engine::Ref<engine::SceneObject>>& objects,
                                 bool active);
    void MuteCutsceneAudio(bool mute);
    engine::Routine DisableMeowSoundAfterDelay();
};
