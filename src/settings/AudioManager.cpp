/*
 * Ties the settings toggles, the preference store and the audio sources together. Start copies the
 * stored values into the toggles and applies them; after that a toggle's handler stores its new
 * state, plays a click and applies it. ApplySound, ApplyMusic and ApplyHaptics read the toggles
 * and not the store, so the toggles must be set first.
 */
#include "settings/AudioManager.h"

#include "platform/app/Application.h"
#include "platform/app/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Slots.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Selectable.h"
#include "settings/MusicFollower.h"
#include "settings/PrefKeys.h"

namespace {

// A source carries one clip at a time, so a victory sound started on playerSFX takes the place of
// an achievement sound still playing there.
void PlayOn(const engine::Ref<engine::AudioSource>& source, const engine::AudioClipRef& clip) {
    source->clip = clip;
    source->Play();
}

// Stores 1 for on and 0 for off, the form that Start compares with 1.
void StoreToggle(const PrefKeys::IntKey& key, const engine::Ref<engine::Toggle>& toggle) {
    PrefKeys::Set(key, toggle->isOn() ? 1 : 0);
    engine::PlayerPrefs::Save();
}

// Only the volume changes; the sources are neither stopped nor restarted. Empty entries are
// skipped.
void SetVolumes(const std::vector<engine::Ref<engine::AudioSource>>& sources, bool on) {
    for (const auto& source : sources) {
        if (source) source->SetVolume(on ? 1.0f : 0.0f);
    }
}

}  // namespace

void AudioManager::Awake() {
    engine::PublishLatest(Instance, *this);
}

void AudioManager::Start() {
    _audioSFX = GetComponent<engine::AudioSource>();
    // Without notifying: the stored values are only being shown, not changed by the player.
    soundT->SetIsOnWithoutNotify(PrefKeys::Get(PrefKeys::Sound) == 1);
    musicT->SetIsOnWithoutNotify(PrefKeys::Get(PrefKeys::Music) == 1);
    hapticsT->SetIsOnWithoutNotify(PrefKeys::Get(PrefKeys::Haptics) == 1);
    // The toggles were set silently, so their handlers did not run and each setting has to be
    // applied here.
    ApplySound();
    ApplyMusic();
    ApplyHaptics();
    ApplyQuality();
}

void AudioManager::SetMusic() {
    StoreToggle(PrefKeys::Music, musicT);
    PlaySFX(buttonClick);
    ApplyMusic();
}

void AudioManager::SetSound() {
    StoreToggle(PrefKeys::Sound, soundT);
    PlaySFX(buttonClick);
    ApplySound();
}

void AudioManager::SetHaptics() {
    StoreToggle(PrefKeys::Haptics, hapticsT);
    PlaySFX(buttonClick);
    ApplyHaptics();
}

void AudioManager::PlaySFX(const engine::AudioClipRef& clip) {
    PlayOn(_audioSFX, clip);
}
void AudioManager::ButtonClicked() {
    PlaySFX(buttonClick);
}
void AudioManager::DoorButtonClicked() {
    PlaySFX(doorOpen);
}
void AudioManager::BatterySFX() {
    PlaySFX(batteryPickup);
}
void AudioManager::CoinSFX() {
    PlaySFX(coinPickup);
}
void AudioManager::LevelSFX() {
    PlaySFX(levelPickup);
}
void AudioManager::PlayVictorySFX() {
    PlayOn(playerSFX, victory);
}
void AudioManager::PlayAchievementSFX() {
    PlayOn(playerSFX, achievement);
}
void AudioManager::PlayLoseSFX() {
    PlayOn(playerSFX, lose);
}
// A source apart from playerSFX lets the danger sound go on under other effects, and StopDangerSFX
// ends it alone.
void AudioManager::PlayDangerSFX() {
    PlayOn(playerSFXLoop, danger);
}
void AudioManager::StopDangerSFX() {
    playerSFXLoop->Stop();
}
// Cutscene and gameplay tunes share BGM, so starting one ends the other.
void AudioManager::PlayCutsceneBGM() {
    PlayOn(BGM, cutsceneBGM);
}
void AudioManager::PlayGameplayBGM() {
    PlayOn(BGM, gameplayBGM);
}

void AudioManager::SetQuality() {
    // The cast drops the fraction: a slider at 2.9 asks for level 2.
    engine::QualitySettings::SetQualityLevel(static_cast<int>(qualitySlider->value()), true);
    // The level the engine took (the slider's value, within the levels there are).
    PrefKeys::Set(PrefKeys::GraphicsQuality, engine::QualitySettings::GetQualityLevel());
    engine::PlayerPrefs::Save();
}

void ApplyStoredGraphicsQuality() {
    const std::int32_t stored = PrefKeys::Get(PrefKeys::GraphicsQuality);
    // A negative stored value means no choice was made, and the engine keeps its current level.
    if (stored >= 0) engine::QualitySettings::SetQualityLevel(stored, true);
}

void AudioManager::ApplyQuality() {
    ApplyStoredGraphicsQuality();
    if (qualitySlider) {
        // The level is read back from the engine, so the slider is right even when nothing was
        // stored. Setting it silently keeps SetQuality from storing that level as a choice.
        qualitySlider->SetValueWithoutNotify(
            static_cast<float>(engine::QualitySettings::GetQualityLevel()));
    }
}

void AudioManager::ApplySound() {
    SetVolumes(soundSource, soundT->isOn());
}

void AudioManager::ApplyMusic() {
    const bool on = musicT->isOn();
    SetVolumes(musicSource, on);
    // The menu's music object and the gameplay managers' music, where those managers exist.
    for (MusicFollower* follower : engine::FindObjectsOfType<MusicFollower>(true)) {
        // A manager that does not hold its slot is passed over, so its music objects are left as
        // they are.
        if (follower->HoldsSceneSlot()) follower->FollowMusicSetting(on);
    }
}

void AudioManager::ApplyHaptics() {
    const bool on = hapticsT->isOn();
    engine::Haptics::SetHapticsActive(on);
    // One tap confirms that haptics are on. It also plays when Start applies a stored "on".
    if (on) engine::Haptics::Play(engine::HapticType::Selection);
}
