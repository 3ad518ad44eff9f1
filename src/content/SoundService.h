#pragma once
// The sound service of a game scene: the effect, player and music sources with the clips of
// the sound bank, wired to the settings toggles and the quality slider.

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"

class AudioManager;

namespace engine {
class Slider;
class SoundBank;
class Toggle;
}  // namespace engine

namespace content {

struct SettingsControls {
    engine::Toggle* music = nullptr;
    engine::Toggle* sound = nullptr;
    engine::Toggle* haptics = nullptr;
    engine::Slider* quality = nullptr;
};

// The music, sound and vibration toggles as rows of a settings card, from the row centred at
// `firstRow` (a fraction of the card's height) down by `rowStep`; no quality slider.
SettingsControls MakeSettingsToggles(engine::Scene& scene, engine::SceneObject& card,
                                     float firstRow, float rowStep);

// The game's sounds, synthesised on first use and shared by every scene (clips are immutable).
const engine::SoundBank& GameSounds();

AudioManager& BuildSoundService(engine::Scene& scene, const SettingsControls& controls);

}  // namespace content
