#pragma once
// The sound service of a game scene: the effect, player and music sources with the clips of
// the sound bank, wired to the settings toggles and the quality slider.

#include "platform/core/Scene.h"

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

// The game's sounds, synthesised on first use and shared by every scene (clips are immutable).
const engine::SoundBank& GameSounds();

AudioManager& BuildSoundService(engine::Scene& scene, const SettingsControls& controls);

}  // namespace content
