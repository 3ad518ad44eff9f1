#pragma once
// SoundBank: the game's sounds, synthesised when the bank is made (mono, 22050 Hz), so the
// game needs no sound files. Clips are looked up by the names below.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace engine {

namespace SoundNames {
inline constexpr const char* kButtonClick = "ButtonClick";
inline constexpr const char* kDoorOpen = "DoorOpen";
inline constexpr const char* kBreak = "Break";
inline constexpr const char* kTear = "Tear";
inline constexpr const char* kMeow = "Meow";
inline constexpr const char* kDogAlert = "DogAlert";
inline constexpr const char* kDanger = "Danger";  // seamless loop
inline constexpr const char* kVictory = "Victory";
inline constexpr const char* kAchievement = "Achievement";
inline constexpr const char* kLose = "Lose";
inline constexpr const char* kPickup = "Pickup";
inline constexpr const char* kGameplayMusic = "GameplayMusic";  // seamless loop
inline constexpr const char* kCutsceneMusic = "CutsceneMusic";  // seamless loop
inline constexpr const char* kJump = "Jump";
inline constexpr const char* kFootsteps = "Footsteps";
}  // namespace SoundNames

class SoundBank {
public:
    static constexpr int kSampleRate = 22050;

    // Synthesises every clip named in SoundNames.
    static SoundBank Synthesize();

    // The clip of that name; nullptr and a warning line when there is none.
    AudioClipRef Get(const std::string& name) const;
    const std::vector<AudioClipRef>& clips() const { return clips_; }

private:
    std::vector<AudioClipRef> clips_;
};

}  // namespace engine
