/*
 * Plays clips through SDL_mixer on a fixed set of channels. Open gets a device, falling back to
 * SDL's dummy driver in some cases, and reads back the output format. Play converts a clip to that
 * format on first use, caches the result, starts it on a free channel and notes which voice owns
 * the channel. Later calls translate the voice back into its channel and do nothing if another
 * sound has taken it over.
 */
#include "platform/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr int kChannels = 32;
constexpr int kFrequency = 22050;

bool TryOpenDevice(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, 1024) != 0) {
        error = Mix_GetError();
        // Undoing the init leaves SDL's audio closed, so Open can try again with another driver.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

}  // namespace

// Exists only once the device is open, because its destructor closes the mixer and the audio
// subsystem.
struct MixerAudioBackend::Impl {
    struct Converted {
        AudioClipRef clip;  // keeps the clip alive as long as its chunk
        std::vector<Uint8> bytes;
        Mix_Chunk* chunk = nullptr;
    };
    int frequency = kFrequency;
    Uint16 format = AUDIO_S16SYS;
    int channels = 2;
    // Keyed by address. The reference in each entry keeps its clip alive, so a new clip cannot
    // turn up at the same address and get the wrong sound.
    std::map<const AudioClip*, Converted> chunks;
    std::vector<VoiceId> owner = std::vector<VoiceId>(kChannels, 0);  // voice on each channel
    VoiceId next = 1;

    ~Impl() {
        // Playback halts before the chunks are freed, since channels read from them. The byte
        // buffers outlive this body and go with the map.
        Mix_HaltChannel(-1);
        for (auto& [clip, converted] : chunks) Mix_FreeChunk(converted.chunk);
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    Mix_Chunk* ChunkFor(const AudioClipRef& clip) {
        if (auto it = chunks.find(clip.get()); it != chunks.end()) return it->second.chunk;
        // A silent clip has nothing to convert, so Play returns 0 for it and takes no channel.
        if (clip->samples.empty()) return nullptr;
        SDL_AudioCVT cvt;
        if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip->sampleRate, format,
                              static_cast<Uint8>(channels), frequency) < 0) {
            Log::Warning("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
            return nullptr;
        }
        Converted converted;
        converted.clip = clip;
        const int length = static_cast<int>(clip->samples.size() * sizeof(std::int16_t));
        // SDL converts in place, so the buffer must hold the largest intermediate size. For
        // example, 1000 mono samples take 2000 bytes and become 4000 in stereo at the same rate
        // and format.
        converted.bytes.resize(static_cast<std::size_t>(length) *
                               static_cast<std::size_t>(std::max(1, cvt.len_mult)));
        std::memcpy(converted.bytes.data(), clip->samples.data(), static_cast<std::size_t>(length));
        cvt.len = length;
        cvt.buf = converted.bytes.data();
        if (cvt.needed != 0 && SDL_ConvertAudio(&cvt) != 0) {
            Log::Warning("Audio: cannot convert clip " + clip->name + ": " + SDL_GetError());
            return nullptr;
        }
        const int convertedLength = cvt.needed != 0 ? cvt.len_cvt : length;
        // The conversion wanted room to spare; the clip keeps only what it came to.
        converted.bytes.resize(static_cast<std::size_t>(convertedLength));
        // Shrinking may move the bytes, so it has to come before the chunk is made:
        // Mix_QuickLoad_RAW keeps a pointer to them instead of a copy.
        converted.bytes.shrink_to_fit();
        converted.chunk =
            Mix_QuickLoad_RAW(converted.bytes.data(), static_cast<Uint32>(convertedLength));
        if (converted.chunk == nullptr) return nullptr;
        Mix_Chunk* chunk = converted.chunk;
        // Moving the vector hands over its heap buffer unchanged, so the chunk's pointer stays
        // valid inside the map.
        chunks.emplace(clip.get(), std::move(converted));
        return chunk;
    }

    int ChannelOf(VoiceId voice) const {
        // 0 marks a channel that has no owner, so without this test voice 0 would match the first
        // unused one.
        if (voice == 0) return -1;
        for (int c = 0; c < kChannels; ++c) {
            if (owner[static_cast<std::size_t>(c)] == voice) return c;
        }
        return -1;
    }
};

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open(const std::string& driver) {
    if (!driver.empty())
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
    std::string error;
    if (!TryOpenDevice(error)) {
        const char* chosen = std::getenv("SDL_AUDIODRIVER");
        // A driver named in the environment is a deliberate choice, so its failure is reported and
        // not covered up by the dummy driver.
        if (chosen != nullptr && *chosen != '\0') {
            Log::Error("Audio: cannot open the sound device (" + error + ")");
            return nullptr;
        }
        // No device (a server or container without sound): play into SDL's silent driver so
        // the game runs the same, timing included.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        std::string dummyError;
        if (!TryOpenDevice(dummyError)) {
            Log::Error("Audio: cannot open the sound device (" + error + "; dummy: " + dummyError +
                       ")");
            return nullptr;
        }
        Log::Info("Audio: no sound device (" + error + "), using the silent dummy driver");
    }
    auto impl = std::make_unique<Impl>();
    int channels = 2;
    // The device may run at another rate or channel count than was asked for; ChunkFor converts to
    // the values read here.
    Mix_QuerySpec(&impl->frequency, &impl->format, &channels);
    impl->channels = channels;
    Mix_AllocateChannels(kChannels);
    return std::unique_ptr<MixerAudioBackend>(new MixerAudioBackend(std::move(impl)));
}

MixerAudioBackend::MixerAudioBackend(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

MixerAudioBackend::~MixerAudioBackend() = default;

std::string MixerAudioBackend::driver() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name != nullptr ? name : "";
}

VoiceId MixerAudioBackend::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    Mix_Chunk* chunk = impl_->ChunkFor(request.clip);
    if (chunk == nullptr) return 0;
    // The first -1 asks for any free channel. The loop count is -1 for endless and 0 for a single
    // pass.
    const int channel = Mix_PlayChannel(-1, chunk, request.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return 0;  // every channel is busy
    // A channel keeps the volume of its previous sound, so it is set on every play. Adding 0.5
    // rounds to the nearest step: 0.7 of 128 is 89.6 and becomes 90.
    Mix_Volume(channel, static_cast<int>(Clamp01(request.volume) * MIX_MAX_VOLUME + 0.5f));
    // A sound started while in the background waits, and the resume in SetPaused releases it with
    // the others.
    if (paused_) Mix_Pause(channel);
    const VoiceId voice = impl_->next++;
    // Overwriting the entry retires the voice that used this channel before, so a late Stop or
    // SetVolume on it cannot touch the new sound.
    impl_->owner[static_cast<std::size_t>(channel)] = voice;
    return voice;
}

void MixerAudioBackend::Stop(VoiceId voice) {
    const int channel = impl_->ChannelOf(voice);
    if (channel < 0) return;
    Mix_HaltChannel(channel);
    impl_->owner[static_cast<std::size_t>(channel)] = 0;
}

void MixerAudioBackend::SetVolume(VoiceId voice, float volume) {
    const int channel = impl_->ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, static_cast<int>(Clamp01(volume) * MIX_MAX_VOLUME + 0.5f));
}

bool MixerAudioBackend::IsPlaying(VoiceId voice) const {
    const int channel = impl_->ChannelOf(voice);
    // A sound that ends by itself leaves its id in the owner table, so the mixer is asked as well.
    // A paused channel still counts as playing.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void MixerAudioBackend::SetPaused(bool paused) {
    paused_ = paused;
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

std::unique_ptr<AudioBackend> OpenAudioDevice(const std::string& driver) {
    // If even the dummy driver fails, the recording backend steps in, so the caller never gets a
    // null pointer.
    if (auto mixer = MixerAudioBackend::Open(driver)) return mixer;
    return std::make_unique<NullAudioBackend>();
}

}  // namespace engine
