/*
 * Opens the mixer backend on SDL's dummy audio driver in two ways: by setting the environment
 * variable, and by naming a driver that cannot open. The first case also takes one looping clip
 * through play, volume change and stop, addressing it by the voice id that Play returned, where 0
 * stands for nothing started.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"

using namespace engine;

// Each case runs in a process of its own, so the driver choice of one does not leak into
// the other.
TEST(MixerBackendTest, OpensTheDummyDriverAndPlaysAndStopsAClip) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto backend = MixerAudioBackend::Open();
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->driver(), "dummy");
    const SoundBank bank = SoundBank::Synthesize();
    PlayRequest request;
    request.clip = bank.Get(SoundNames::kGameplayMusic);
    request.loop = true;
    const VoiceId voice = backend->Play(request);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(backend->IsPlaying(voice));
    backend->SetVolume(voice, 0.5f);
    backend->Stop(voice);
    EXPECT_FALSE(backend->IsPlaying(voice));
    request.clip = AudioClip::Silent("Nothing", 1.0f);
    EXPECT_EQ(backend->Play(request), 0u) << "a clip without samples has nothing to play";
}

TEST(MixerBackendTest, FallsBackToTheDummyDriverWhenNoDeviceOpens) {
    unsetenv("SDL_AUDIODRIVER");
    // Set up before Open, because the checks below count the lines logged while the backend opens.
    // The fallback is expected to leave one info line and no warning.
    LogCapture log;
    auto backend = MixerAudioBackend::Open("no-such-driver");
    ASSERT_NE(backend, nullptr);
    EXPECT_EQ(backend->driver(), "dummy");
    int infoLines = 0;
    for (const LogLine& line : log.lines()) {
        if (line.level == LogLevel::Info && line.text.find("dummy driver") != std::string::npos) {
            ++infoLines;
        }
    }
    EXPECT_EQ(infoLines, 1);
    EXPECT_EQ(log.CountAtLeast(LogLevel::Warning), 0);
}
