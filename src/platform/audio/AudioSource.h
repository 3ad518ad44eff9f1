#pragma once
// AudioSource: plays clips from a scene object. Play() replaces what the source was
// playing; PlayOneShot() layers a clip over it. A non-looping clip stops counting as
// playing once its duration has passed (unscaled time: sounds go on while the game's time
// scale is 0). Disabling or destroying the source stops its sounds.
//
// AudioSystem: the engine service that holds the backend. Without it sources keep their
// state (isPlaying, times) but nothing is heard.

#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

class AudioSystem final : public EngineService {
public:
    // Takes the backend; without one a NullAudioBackend is used.
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The running engine's audio service, or nullptr.
    static AudioSystem* Current();

    AudioBackend& backend() { return *backend_; }
    // The game's sounds, synthesised on first use.
    const SoundBank& sounds();
    // Unscaled seconds of this frame.
    static double Now();

    VoiceId Play(PlayRequest request);
    void OnPause(bool paused) override { backend_->SetPaused(paused); }

private:
    std::unique_ptr<AudioBackend> backend_;
    std::unique_ptr<SoundBank> sounds_;
};

// Plays `clip` once at `position` at `volume` (0..1), heard at full volume wherever the
// listener is. Nothing happens without a clip.
void PlayClipAtPoint(const AudioClipRef& clip, const Vector3& position, float volume = 1.0f);

class AudioSource final : public Behaviour {
public:
    AudioClipRef clip;
    bool playOnAwake = true;  // play `clip` each time the source becomes enabled
    bool loop = false;        // read when Play() starts

    float volume() const { return volume_; }  // 0..1, default 1
    void SetVolume(float volume);
    bool mute() const { return mute_; }  // a muted source plays at volume 0
    void SetMute(bool mute);

    void Play();
    void Stop();  // stops the clip and the one-shots
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    // The clip started by Play() is still going (one-shots not counted).
    bool isPlaying() const;
    float time() const;  // seconds into the current clip, 0 when not playing

    void OnEnable() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }

private:
    struct Voice {
        VoiceId id;
        float scale;
        double endsAt;
    };
    float Effective(float scale) const { return mute_ ? 0.0f : Clamp01(volume_ * scale); }
    void ApplyVolume();

    float volume_ = 1.0f;
    bool mute_ = false;
    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0.0;
    AudioClipRef playingClip_;
    VoiceId voice_ = 0;
    std::vector<Voice> oneShots_;
};

}  // namespace engine
