#pragma once
// Every key the game keeps in the preference store, with its type and the value a read
// gives when the key was never written. Nothing else in the game names a key as a literal.

#include <cstdint>
#include <string>

#include "platform/prefs/PlayerPrefs.h"

namespace PrefKeys {

struct IntKey {
    const char* name;
    std::int32_t defaultValue;
};
struct FloatKey {
    const char* name;
    float defaultValue;
};
struct TextKey {
    const char* name;
    const char* defaultValue;
};

// Start-up and first play.
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy", 0};  // 1 once the policy was accepted
inline constexpr IntKey FirstPlay{"FirstPlay", 0};  // 0 fresh, 1 play button seen, 2 pressed

// Player settings, 1 on and 0 off; flushed by the settings toggles.
inline constexpr IntKey Music{"Music", 1};
inline constexpr IntKey Sound{"Sound", 1};
inline constexpr IntKey Haptics{"Haptics", 1};
// How fast the view turns for the same hand movement, on mouse, touch and gamepad alike;
// 1 is the game's own speed. Written by the look-speed sliders, flushed at once.
inline constexpr FloatKey LookSensitivity{"LookSensitivity", 1.0f};
inline constexpr float kLookSensitivityMin = 0.25f;
inline constexpr float kLookSensitivityMax = 4.0f;
// The graphics-quality level chosen on the slider (0 the lowest); -1 until one is chosen,
// and then the engine's own level stands.
inline constexpr IntKey GraphicsQuality{"GraphicsQuality", -1};

// Tutorial records (begun, finished).
inline constexpr IntKey TutorialDone{"tutorialDone", 0};
inline constexpr IntKey TutorialPlayed{"TutorialPlayed", 0};

// Page addresses written from the remote configuration.
inline constexpr const char* kBuiltInPrivacyPolicyAddress = "https://mischiefcat.example/privacy";
inline constexpr TextKey RateUsLink{"RateUsLink", ""};
inline constexpr TextKey PrivacyPolicyLink{"PrivacyPoliciesLInk", kBuiltInPrivacyPolicyAddress};

// Progress values of the progress facade.
inline constexpr IntKey Level{"Level", 0};
inline constexpr IntKey UnlockedPlots{"UnlockedPlots", 0};
inline constexpr IntKey Rewards{"Rewards", 0};
inline constexpr IntKey Task{"Task", 0};
inline constexpr IntKey Tutorial{"Tutorial", 0};
inline constexpr IntKey Coins{"Coins", 0};
inline constexpr IntKey CurrentRoom{"CurrentRoom", 0};
inline constexpr IntKey ProgressHaptics{"Heptics", 1};  // the facade's own switch, not "Haptics"
// Float twins of the audio switches; the store keeps them apart from the integers.
inline constexpr FloatKey MusicVolume{"Music", 1.0f};
inline constexpr FloatKey SoundVolume{"Sound", 1.0f};

// The two stored lists: a count key and an entry prefix followed by the entry's number.
struct ListKeys {
    const char* count;
    const char* entryPrefix;
    std::string Entry(std::size_t n) const { return entryPrefix + std::to_string(n); }
};
inline constexpr ListKeys FurnitureList{"indexCount", "index"};
inline constexpr ListKeys TaskList{"indexTask", "task"};

inline std::int32_t Get(const IntKey& key) {
    return engine::PlayerPrefs::GetInt(key.name, key.defaultValue);
}
inline void Set(const IntKey& key, std::int32_t value) {
    engine::PlayerPrefs::SetInt(key.name, value);
}
inline float Get(const FloatKey& key) {
    return engine::PlayerPrefs::GetFloat(key.name, key.defaultValue);
}
inline void Set(const FloatKey& key, float value) {
    engine::PlayerPrefs::SetFloat(key.name, value);
}
inline std::string Get(const TextKey& key) {
    return engine::PlayerPrefs::GetString(key.name, key.defaultValue);
}
inline void Set(const TextKey& key, const std::string& value) {
    engine::PlayerPrefs::SetString(key.name, value);
}

}  // namespace PrefKeys
