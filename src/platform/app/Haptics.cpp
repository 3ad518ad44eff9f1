/*
 * Passes haptic requests to a service held by the current engine, which records each one and then
 * calls the player hook.
 */
#include "platform/app/Haptics.h"

namespace engine {

const char* HapticName(HapticType type) {
    switch (type) {
        case HapticType::Selection:
            return "Selection";
        case HapticType::LightImpact:
            return "LightImpact";
        case HapticType::MediumImpact:
            return "MediumImpact";
        case HapticType::HeavyImpact:
            return "HeavyImpact";
        case HapticType::Success:
            return "Success";
        case HapticType::Failure:
            return "Failure";
    }
    return "Selection";
}

void HapticsService::Play(HapticType type) {
    if (!active_) return;
    // Once 256 entries are held the oldest makes room, so the list cannot grow through a long run.
    if (played_.size() >= kMaxRecorded) played_.erase(played_.begin());
    played_.push_back(type);
    // The hook is optional, and calling an empty std::function would throw.
    if (player_) player_(type);
}

HapticsService& Haptics::Service() {
    Engine& engine = Engine::Current();
    if (auto* service = engine.GetService<HapticsService>()) return *service;
    return engine.AddService<HapticsService>();
}

}  // namespace engine
