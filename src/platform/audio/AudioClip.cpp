/*
 * Builds shared, read-only clips, either from samples or from a bare length.
 */
#include "platform/audio/AudioClip.h"

#include <utility>

namespace engine {

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name,
                                                        std::vector<std::int16_t> samples,
                                                        int sampleRate) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // The fallback rate also keeps the division below away from zero: 11025 samples at 22050 last
    // 0.5 seconds.
    clip->sampleRate = sampleRate > 0 ? sampleRate : 22050;
    clip->duration = static_cast<float>(samples.size()) / static_cast<float>(clip->sampleRate);
    clip->samples = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::Silent(std::string name, float duration) {
    auto clip = std::make_shared<AudioClip>();
    clip->name = std::move(name);
    // NaN fails this comparison too, so it becomes 0 like a negative length.
    clip->duration = duration > 0.0f ? duration : 0.0f;
    return clip;
}

}  // namespace engine
