/*
 * Turns calls on scene sources into play requests for the backend and tracks by the clock what is
 * still going. A source holds one main voice and a list of one-shot voices; volume and mute
 * changes are pushed to all of them. Requests pass through AudioSystem::Play, which stamps the
 * time. Whether the main clip is playing is worked out from its start time and duration, not asked
 * of the backend, so it does not depend on a device.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
float ClampVolume(float v) {
    return v == v ? Clamp01(v) : 0.0f;
}  // NaN reads as silent
}  // namespace

// AudioSystem ---------------------------------------------------------------------------------

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    // The backend pointer is never null after this, which lets the other methods use it unchecked.
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
}

AudioSystem::~AudioSystem() = default;

AudioSystem* AudioSystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<AudioSystem>() : nullptr;
}

const SoundBank& AudioSystem::sounds() {
    if (!sounds_) sounds_ = std::make_unique<SoundBank>(SoundBank::Synthesize());
    return *sounds_;
}

double AudioSystem::Now() {
    return Engine::HasCurrent() ? Engine::Current().clock().unscaledTime() : 0.0;
}

VoiceId AudioSystem::Play(PlayRequest request) {
    if (!request.clip) return 0;
    request.time = Now();
    return backend_->Play(request);
}

void PlayClipAtPoint(const AudioClipRef& clip, const Vector3& position, float volume) {
    AudioSystem* audio = AudioSystem::Current();
    if (audio == nullptr || !clip) return;
    PlayRequest request;
    request.clip = clip;
    request.volume = ClampVolume(volume);
    request.oneShot = true;
    request.position = position;
    audio->Play(std::move(request));
}

// AudioSource ---------------------------------------------------------------------------------

void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    ApplyVolume();
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    ApplyVolume();
}

void AudioSource::ApplyVolume() {
    AudioSystem* audio = AudioSystem::Current();
    if (audio == nullptr) return;
    if (voice_ != 0) audio->backend().SetVolume(voice_, Effective(1.0f));
    // Each one-shot keeps its own scale, so a source volume of 0.5 with a scale of 0.8 gives 0.4,
    // and unmuting restores that balance.
    for (const Voice& v : oneShots_) audio->backend().SetVolume(v.id, Effective(v.scale));
}

void AudioSource::Play() {
    AudioSystem* audio = AudioSystem::Current();
    // The old voice is stopped before its id is dropped, as nothing could reach it afterwards.
    // One-shots play on.
    if (voice_ != 0 && audio != nullptr) audio->backend().Stop(voice_);
    voice_ = 0;
    playing_ = false;
    if (!clip) return;
    playing_ = true;
    // The loop flag and clip are copied because both public fields may be changed while this sound
    // runs; isPlaying and time go by the copies.
    playingLoop_ = loop;
    playingClip_ = clip;
    startedAt_ = AudioSystem::Now();
    if (audio == nullptr) return;
    PlayRequest request;
    request.clip = clip;
    request.volume = Effective(1.0f);
    request.loop = loop;
    request.source = sceneObject().name();
    request.position = transform().position();
    voice_ = audio->Play(std::move(request));
}

void AudioSource::Stop() {
    if (AudioSystem* audio = AudioSystem::Current()) {
        if (voice_ != 0) audio->backend().Stop(voice_);
        for (const Voice& v : oneShots_) audio->backend().Stop(v.id);
    }
    // The state is cleared even without an audio service, and a second call finds nothing left to
    // stop, so disabling and then destroying a source is harmless.
    voice_ = 0;
    playing_ = false;
    playingClip_.reset();
    oneShots_.clear();
}

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    const double now = AudioSystem::Now();
    // Finished one-shots are dropped here, at the next one-shot, so the list does not pile up with
    // expired voices.
    std::erase_if(oneShots_, [&](const Voice& v) { return v.endsAt <= now; });
    AudioSystem* audio = AudioSystem::Current();
    if (audio == nullptr) return;
    // NaN and negative scales become 0. There is no upper limit here, since Effective clamps the
    // product: volume 0.5 with scale 3 plays at 1.
    const float scale = std::max(0.0f, volumeScale == volumeScale ? volumeScale : 0.0f);
    PlayRequest request;
    request.clip = oneShot;
    request.volume = Effective(scale);
    request.oneShot = true;
    request.source = sceneObject().name();
    request.position = transform().position();
    // Voice 0 means nothing started, so there is nothing to track.
    if (const VoiceId id = audio->Play(std::move(request)); id != 0) {
        oneShots_.push_back({id, scale, now + oneShot->duration});
    }
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !playingClip_) return false;
    // playing_ stays true after a clip runs out; the time comparison is what ends a non-looping
    // one.
    return playingLoop_ || AudioSystem::Now() < startedAt_ + playingClip_->duration;
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.0f;
    const double elapsed = AudioSystem::Now() - startedAt_;
    const double length = playingClip_->duration;
    if (length <= 0.0) return 0.0f;
    // A looping 2 second clip reads 1 after 5 seconds, while a non-looping one cannot pass its
    // length because isPlaying was checked above.
    return static_cast<float>(playingLoop_ ? std::fmod(elapsed, length) : elapsed);
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

}  // namespace engine
