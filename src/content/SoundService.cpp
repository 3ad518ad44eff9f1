/*
 * Creates a scene's audio manager, gives it sources and clips, and connects it to the settings
 * controls. Clips come from one sound bank shared by the whole program, while the sources are new
 * objects in the scene. A changed control calls the manager's matching Set method, which gets no
 * value passed and has the control itself to read.
 */
#include "content/SoundService.h"

#include "content/UiKit.h"

#include "platform/app/Application.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"

namespace content {

const engine::SoundBank& GameSounds() {
    // A local static is built by the first call and lives until the program ends, so callers may
    // keep the reference.
    static const engine::SoundBank bank = engine::SoundBank::Synthesize();
    return bank;
}

namespace {

engine::AudioSource& QuietSource(engine::Scene& scene, engine::SceneObject& parent,
                                 const char* name, bool loop) {
    engine::SceneObject& object = scene.CreateObject(name, &parent.transform());
    auto& source = object.AddComponent<engine::AudioSource>();
    // Keeps the new source silent when the scene starts; it sounds once something plays it.
    source.playOnAwake = false;
    source.loop = loop;
    return source;
}

}  // namespace

SettingsControls MakeSettingsToggles(engine::Scene& scene, engine::SceneObject& card,
                                     float firstRow, float rowStep) {
    // The quality pointer stays null here. A card with a quality slider must fill it in before
    // calling BuildSoundService.
    SettingsControls c;
    c.music = &ui::MakeToggle(scene, card, "MusicToggle", "Music", engine::Vector2(0.5f, firstRow),
                              engine::Vector2(0.0f));
    c.sound = &ui::MakeToggle(scene, card, "SoundToggle", "Sound",
                              engine::Vector2(0.5f, firstRow - rowStep), engine::Vector2(0.0f));
    c.haptics =
        &ui::MakeToggle(scene, card, "HapticsToggle", "Vibration",
                        engine::Vector2(0.5f, firstRow - 2.0f * rowStep), engine::Vector2(0.0f));
    return c;
}

// The three toggles must be set, since they are used without a check; the quality slider may be
// null.
AudioManager& BuildSoundService(engine::Scene& scene, const SettingsControls& controls) {
    namespace names = engine::SoundNames;
    const engine::SoundBank& bank = GameSounds();

    engine::SceneObject& object = scene.CreateObject("SoundService");
    auto& effects = object.AddComponent<engine::AudioSource>();
    effects.playOnAwake = false;
    auto& audio = object.AddComponent<AudioManager>();
    audio.playerSFX = &QuietSource(scene, object, "PlayerSFX", false);
    audio.playerSFXLoop = &QuietSource(scene, object, "PlayerSFXLoop", true);
    audio.BGM = &QuietSource(scene, object, "BGM", true);

    audio.batteryPickup = bank.Get(names::kPickup);
    // Batteries and coins share one clip, as do level pickups and achievements.
    audio.coinPickup = bank.Get(names::kPickup);
    audio.levelPickup = bank.Get(names::kAchievement);
    audio.buttonClick = bank.Get(names::kButtonClick);
    audio.doorOpen = bank.Get(names::kDoorOpen);
    audio.danger = bank.Get(names::kDanger);
    audio.victory = bank.Get(names::kVictory);
    audio.achievement = bank.Get(names::kAchievement);
    audio.lose = bank.Get(names::kLose);
    audio.gameplayBGM = bank.Get(names::kGameplayMusic);
    audio.cutsceneBGM = bank.Get(names::kCutsceneMusic);

    audio.soundT = controls.sound;
    audio.musicT = controls.music;
    audio.hapticsT = controls.haptics;
    audio.musicSource = {audio.BGM};
    // The two lists split the sources by setting: the background music on one side, the three
    // effect sources on the other. A new source has to join one of them to be part of that split.
    audio.soundSource = {&effects, audio.playerSFX, audio.playerSFXLoop};
    audio.qualitySlider = controls.quality;

    // The listeners belong to the controls and may outlive the manager, so they hold a checked
    // reference and do nothing once it is gone.
    engine::Ref<AudioManager> ref(&audio);
    controls.music->onValueChanged.AddListener(
        [ref](bool) {
            if (ref) ref->SetMusic();
        },
        "AudioManager.SetMusic");
    controls.sound->onValueChanged.AddListener(
        [ref](bool) {
            if (ref) ref->SetSound();
        },
        "AudioManager.SetSound");
    controls.haptics->onValueChanged.AddListener(
        [ref](bool) {
            if (ref) ref->SetHaptics();
        },
        "AudioManager.SetHaptics");
    if (controls.quality != nullptr) {
        const int levels = static_cast<int>(engine::QualitySettings::names().size());
        controls.quality->SetWholeNumbers(true);
        // Levels count from zero: with three names the slider runs 0 to 2. An empty list gives 0
        // instead of -1.
        controls.quality->SetMaxValue(static_cast<float>(levels > 0 ? levels - 1 : 0));
        // Set after the range so the value fits it, and without notifying, because showing the
        // current level is not a change by the player.
        controls.quality->SetValueWithoutNotify(
            static_cast<float>(engine::QualitySettings::GetQualityLevel()));
        controls.quality->onValueChanged.AddListener(
            [ref](float) {
                if (ref) ref->SetQuality();
            },
            "AudioManager.SetQuality");
    }
    return audio;
}

}  // namespace content
