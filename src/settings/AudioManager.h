#pragma once
// The sound service of a game scene and the owner of the three player settings (music,
// sound, haptics): keeps the settings toggles in step with the preference store, applies
// them, plays the interface and game sounds on fixed sources, and sets the graphics quality.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Slider;
class Toggle;
}  // namespace engine

// Puts the engine at the graphics-quality level the player chose in the settings menu, when
// one was chosen. Scenes without the settings menu (the tutorial) call it too, so every scene
// is drawn at the chosen level.
void ApplyStoredGraphicsQuality();

class AudioManager : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> playerSFX;      // victory, achievement and lose sounds
    engine::Ref<engine::AudioSource> playerSFXLoop;  // the looping danger sound
    engine::Ref<engine::AudioSource> BGM;            // cutscene and gameplay tunes

    engine::AudioClipRef batteryPickup, coinPickup, levelPickup, buttonClick, doorOpen, danger,
        victory, achievement, lose, gameplayBGM, cutsceneBGM;

    // The scene-wide slot: the latest created wins.
    static inline engine::Ref<AudioManager> Instance;

    engine::Ref<engine::Toggle> soundT, musicT, hapticsT;
    std::vector<engine::Ref<engine::AudioSource>> musicSource;  // silenced by the music setting
    std::vector<engine::Ref<engine::AudioSource>> soundSource;  // silenced by the sound setting
    engine::Ref<engine::Slider> qualitySlider;

    void Awake() override;
    // Takes the effect source, sets the toggles from the store, applies all three settings.
    void Start() override;

    // Bound to the toggles' change: store (flushed), click, apply.
    void SetMusic();
    void SetSound();
    void SetHaptics();

    // Plays `clip` on the effect source, replacing whatever it was playing.
    void PlaySFX(const engine::AudioClipRef& clip);
    void ButtonClicked();
    void DoorButtonClicked();
    void BatterySFX();
    void CoinSFX();
    void LevelSFX();
    void PlayVictorySFX();
    void PlayAchievementSFX();
    void PlayLoseSFX();
    void PlayDangerSFX();
    void StopDangerSFX();
    void PlayCutsceneBGM();
    void PlayGameplayBGM();
    // Bound to the slider: the quality level is the slider's value without its fraction; the
    // level is stored ("GraphicsQuality") and flushed.
    void SetQuality();

private:
    void ApplySound();
    void ApplyMusic();
    void ApplyHaptics();
    // The stored quality level, if one was chosen, to the engine and the slider.
    void ApplyQuality();

    engine::Ref<engine::AudioSource> _audioSFX;  // on this object; every PlaySFX plays here
};
