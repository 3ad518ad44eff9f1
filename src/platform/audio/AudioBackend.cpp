/*
 * Logs play requests instead of sounding them; later calls look up the entry by its voice and
 * change it. Stopped entries stay in the log until Clear, so what was played can still be read
 * afterwards.
 */
#include "platform/audio/AudioBackend.h"

namespace engine {

VoiceId NullAudioBackend::Play(const PlayRequest& request) {
    if (!request.clip) return 0;
    // Clear does not reset this counter, so a voice from before it cannot match a newer record.
    const VoiceId voice = next_++;
    played_.push_back({voice, request.clip->name, request.volume, request.loop, request.oneShot,
                       request.source, request.position, request.time, request.volume, false});
    return voice;
}

void NullAudioBackend::Stop(VoiceId voice) {
    // An unknown voice, 0 included, is ignored.
    if (Record* r = FindMutable(voice)) r->stopped = true;
}

void NullAudioBackend::SetVolume(VoiceId voice, float volume) {
    if (Record* r = FindMutable(voice)) r->currentVolume = volume;
}

bool NullAudioBackend::IsPlaying(VoiceId voice) const {
    const Record* r = Find(voice);
    return r != nullptr && !r->stopped;
}

const NullAudioBackend::Record* NullAudioBackend::Find(VoiceId voice) const {
    for (const Record& r : played_) {
        if (r.voice == voice) return &r;
    }
    return nullptr;
}

NullAudioBackend::Record* NullAudioBackend::FindMutable(VoiceId voice) {
    for (Record& r : played_) {
        if (r.voice == voice) return &r;
    }
    return nullptr;
}

}  // namespace engine
