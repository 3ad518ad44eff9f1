#pragma once
// The sound device through SDL_mixer. Clips are converted to the device's format the first
// time they play and kept until the backend closes.

#include <memory>
#include <string>

#include "platform/audio/AudioBackend.h"

namespace engine {

class MixerAudioBackend final : public AudioBackend {
public:
    // Opens the device with `driver` ("" lets SDL choose, or SDL_AUDIODRIVER decide). When
    // nothing opens and SDL_AUDIODRIVER is not set, retries with SDL's silent "dummy"
    // driver and says so in one information line. Returns nullptr, with one error line,
    // when no device opens at all.
    static std::unique_ptr<MixerAudioBackend> Open(const std::string& driver = {});
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    const char* name() const override { return "sdl_mixer"; }
    // The SDL audio driver in use ("alsa", "pulseaudio", "dummy"...).
    std::string driver() const;

    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override;

private:
    bool paused_ = false;  // sounds started meanwhile wait with the others
    struct Impl;
    explicit MixerAudioBackend(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// The SDL_mixer device, or a NullAudioBackend when none opens.
std::unique_ptr<AudioBackend> OpenAudioDevice(const std::string& driver = {});

}  // namespace engine
