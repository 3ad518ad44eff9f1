#pragma once
// The seam between the engine's sources and a sound device. Two backends exist: the
// SDL_mixer one (MixerAudioBackend.h) and NullAudioBackend below, which plays nothing and
// records what would have played, for headless runs and tests.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Math.h"

namespace engine {

// Names one playing sound; 0 means nothing was started.
using VoiceId = std::uint64_t;

struct PlayRequest {
    AudioClipRef clip;
    float volume = 1.0f;  // 0..1, mute and source volume already applied
    bool loop = false;
    bool oneShot = false;  // a PlayOneShot or a play at a point
    std::string source;    // the playing object's name; empty for a play at a point
    Vector3 position{0.0f};
    double time = 0.0;  // unscaled seconds when it started
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* name() const = 0;
    virtual VoiceId Play(const PlayRequest& request) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetVolume(VoiceId voice, float volume) = 0;
    virtual bool IsPlaying(VoiceId voice) const = 0;
    // The application went to the background (true) or came back.
    virtual void SetPaused(bool /*paused*/) {}
};

class NullAudioBackend final : public AudioBackend {
public:
    struct Record {
        VoiceId voice;
        std::string clip;
        float volume;  // at the start
        bool loop;
        bool oneShot;
        std::string source;
        Vector3 position;
        double time;
        float currentVolume;  // after later volume changes
        bool stopped;
    };

    const char* name() const override { return "null"; }
    VoiceId Play(const PlayRequest& request) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    // Started and not stopped: this backend does not run time.
    bool IsPlaying(VoiceId voice) const override;
    void SetPaused(bool paused) override { paused_ = paused; }
    bool paused() const { return paused_; }  // what a listener would hear: nothing while set

    const std::vector<Record>& played() const { return played_; }
    const Record* Find(VoiceId voice) const;
    void Clear() { played_.clear(); }

private:
    Record* FindMutable(VoiceId voice);
    std::vector<Record> played_;
    VoiceId next_ = 1;
    bool paused_ = false;
};

}  // namespace engine
