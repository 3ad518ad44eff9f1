/*
 * Synthesises the whole sound bank once, then measures the samples of each named clip to show that
 * it is long enough, loud enough and not clipped.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"

using namespace engine;

TEST(SoundBankTest, EveryGameSoundIsSynthesisedAudibleAndWithinRange) {
    LogCapture log;
    const SoundBank bank = SoundBank::Synthesize();
    const char* names[] = {
        SoundNames::kButtonClick,   SoundNames::kDoorOpen, SoundNames::kBreak,
        SoundNames::kTear,          SoundNames::kMeow,     SoundNames::kDogAlert,
        SoundNames::kDanger,        SoundNames::kVictory,  SoundNames::kAchievement,
        SoundNames::kLose,          SoundNames::kPickup,   SoundNames::kGameplayMusic,
        SoundNames::kCutsceneMusic, SoundNames::kJump,     SoundNames::kFootsteps,
    };
    for (const char* name : names) {
        const AudioClipRef clip = bank.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->sampleRate, 22050) << name;
        EXPECT_GT(clip->duration, 0.04f) << name;
        int peak = 0;
        // Widening to int keeps the lowest sample value representable: -32768 gives a peak of
        // 32768, which then fails the upper limit.
        for (std::int16_t s : clip->samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        EXPECT_LT(peak, 32767) << name << " clips";
    }
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
    // An unknown name yields null and logs one warning, so this lookup has to follow the check
    // that building the bank logged none.
    EXPECT_EQ(bank.Get("Trumpet"), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning, "Sound bank: no clip named Trumpet"), 1);
}
