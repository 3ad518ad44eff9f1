#pragma once
// AudioClip: a named sound. Its samples are optional (mono 16-bit PCM); a clip without
// samples still has a duration, which is what sources use to know when it has finished.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AudioClip {
    std::string name;
    float duration = 0.0f;              // seconds
    int sampleRate = 22050;             // samples per second
    std::vector<std::int16_t> samples;  // mono; empty when the clip is silent

    // A clip of `samples` at `sampleRate`; its duration follows from them.
    static std::shared_ptr<const AudioClip> FromSamples(std::string name,
                                                        std::vector<std::int16_t> samples,
                                                        int sampleRate = 22050);
    // A clip of `duration` seconds with no samples.
    static std::shared_ptr<const AudioClip> Silent(std::string name, float duration);
};

// Clips are shared: the bank owns them and sources and voices hold them while they play.
using AudioClipRef = std::shared_ptr<const AudioClip>;

}  // namespace engine
