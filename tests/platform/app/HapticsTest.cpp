// The haptics switch and what reaches the player hook.

#include <gtest/gtest.h>

#include <vector>

#include "Harness.h"
#include "platform/app/Haptics.h"

using engine::Haptics;
using engine::HapticType;

namespace {

TEST(Haptics, TheSwitchSilencesEveryPattern) {
    testing_support::Harness h;
    std::vector<HapticType> rumbled;
    // The hook captures a local vector by reference, so the vector must outlive the Play calls
    // below.
    Haptics::Service().SetPlayer([&](HapticType t) { rumbled.push_back(t); });

    EXPECT_TRUE(Haptics::hapticsActive());
    Haptics::Play(HapticType::MediumImpact);
    Haptics::SetHapticsActive(false);
    // Patterns played while the switch is off are dropped, not queued: turning it on again replays
    // neither of these two.
    Haptics::Play(HapticType::HeavyImpact);
    Haptics::Play(HapticType::Failure);
    Haptics::SetHapticsActive(true);
    Haptics::Play(HapticType::Selection);

    const std::vector<HapticType> expected{HapticType::MediumImpact, HapticType::Selection};
    // The service's own record skips silenced patterns too, so it matches what the hook received.
    EXPECT_EQ(Haptics::Service().played(), expected);
    EXPECT_EQ(rumbled, expected);
}

}  // namespace
