#pragma once
// Haptics: named vibration patterns behind one global switch. What was played is kept in a
// list (tests and the debug overlay read it); the window layer sets a player hook that
// rumbles a gamepad when one is present. While the switch is off nothing is played,
// recorded or passed to the hook.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/Engine.h"

namespace engine {

enum class HapticType { Selection, LightImpact, MediumImpact, HeavyImpact, Success, Failure };
const char* HapticName(HapticType type);  // "Selection", "LightImpact", ...

class HapticsService final : public EngineService {
public:
    static constexpr std::size_t kMaxRecorded = 256;  // the list keeps the latest ones

    bool active() const { return active_; }
    void SetActive(bool active) { active_ = active; }  // default on
    void Play(HapticType type);

    const std::vector<HapticType>& played() const { return played_; }  // oldest first
    void ClearPlayed() { played_.clear(); }
    using Player = std::function<void(HapticType)>;
    void SetPlayer(Player player) { player_ = std::move(player); }

private:
    bool active_ = true;
    std::vector<HapticType> played_;
    Player player_;
};

// The game's static access, on the running engine's HapticsService (added on first use).
struct Haptics {
    static HapticsService& Service();
    static bool hapticsActive() { return Service().active(); }
    static void SetHapticsActive(bool active) { Service().SetActive(active); }
    static void Play(HapticType type) { Service().Play(type); }
};

}  // namespace engine
