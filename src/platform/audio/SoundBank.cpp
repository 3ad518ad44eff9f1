/*
 * Renders a fixed set of short effects and two music loops into memory, then hands them out by
 * name. A Synth holds a silent float buffer of fixed length; chained Tone and Noise calls add to
 * it, so voices that overlap in time are summed, and Build turns the sum into a 16-bit clip.
 * MusicLoop drives the same Synth from chord tables. Synthesize does all the rendering up front,
 * and Get afterwards only searches the finished list.
 */
#include "platform/audio/SoundBank.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "platform/core/Log.h"

namespace engine {

namespace {

constexpr float kTwoPi = 6.28318530718f;
// Used for both sample positions and phase steps, so it has to agree with the rate handed to
// AudioClip, or clips would play at the wrong pitch and length.
constexpr float kRate = static_cast<float>(SoundBank::kSampleRate);

enum class Wave { Sine, Triangle, Square };

// A float mix buffer with a few voices: tones with glides and noise bursts, each with a
// short attack and an exponential decay. Mixed in -1..1 and written out as 16-bit PCM.
class Synth {
public:
    // The length is fixed here: 0.06 s gives 1323 samples, and later voices are cut at that end
    // instead of extending it.
    explicit Synth(float seconds)
        : mix_(static_cast<std::size_t>(std::lround(seconds * kRate)), 0.0f) {}

    // A tone from `start` for `length` seconds gliding from f0 to f1 Hz; `decay` is the time
    // constant of the fade in seconds (0: none, held until a short release at the end).
    Synth& Tone(float start, float length, float f0, float f1, float amplitude, Wave wave,
                float decay = 0.0f, float vibrato = 0.0f) {
        // Phase is summed sample by sample, not computed as f * t, so a gliding frequency bends
        // the wave without jumps or overshooting f1.
        float phase = 0.0f;
        ForEach(start, length, [&](float t, float& out) {
            const float f = f0 + (f1 - f0) * (t / length);
            // `vibrato` is a fraction of the pitch: 0.03 swings it 3% either way, six times a
            // second.
            phase += kTwoPi * f * (1.0f + vibrato * std::sin(kTwoPi * 6.0f * t)) / kRate;
            out += amplitude * Envelope(t, length, decay) * Shape(wave, phase);
        });
        return *this;
    }

    // Noise from `start`; `smooth` in 0..1 darkens it (a one-pole low-pass).
    Synth& Noise(float start, float length, float amplitude, float decay, float smooth,
                 float wobble = 0.0f) {
        float low = 0.0f;
        ForEach(start, length, [&](float t, float& out) {
            // Each sample covers (1 - smooth) of the distance to a new random value: 0.9 moves a
            // tenth of the way, which also makes the noise quieter, and 1 would give silence.
            low += (1.0f - smooth) * (NextNoise() - low);
            // At a wobble of 0.8 the gain swings between 1 and 0.2; at 0 it stays at 1.
            const float tremolo = 1.0f - wobble * 0.5f * (1.0f + std::sin(kTwoPi * 23.0f * t));
            out += amplitude * Envelope(t, length, decay) * tremolo * low;
        });
        return *this;
    }

    // A note of the equal-tempered scale, as a MIDI number (69 = A 440 Hz).
    static float Note(int midi) {
        // Twelve steps double the frequency, so 57 gives 220 Hz and 60 about 261.6 Hz.
        return 440.0f * std::exp2(static_cast<float>(midi - 69) / 12.0f);
    }

    AudioClipRef Build(std::string name) const {
        std::vector<std::int16_t> pcm(mix_.size());
        for (std::size_t i = 0; i < mix_.size(); ++i) {
            // Summed voices can pass 1, so they are clipped before scaling: 1.2 * 32767 would not
            // fit in 16 bits.
            pcm[i] =
                static_cast<std::int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
        }
        return AudioClip::FromSamples(std::move(name), std::move(pcm), SoundBank::kSampleRate);
    }

private:
    template <class F>
    void ForEach(float start, float length, F&& f) {
        // A negative start or length counts as zero, and the loop bound drops whatever reaches
        // past the buffer. The callback gets the time since the voice's own start, not the clip's.
        const auto first = static_cast<std::size_t>(std::max(0L, std::lround(start * kRate)));
        const auto count = static_cast<std::size_t>(std::max(0L, std::lround(length * kRate)));
        for (std::size_t i = 0; i < count && first + i < mix_.size(); ++i) {
            f(static_cast<float>(i) / kRate, mix_[first + i]);
        }
    }
    static float Envelope(float t, float length, float decay) {
        // Ramps of 5 ms in and 10 ms out keep a voice from starting or ending on a step, which
        // would be heard as a click. With a decay of 0.1 the fade is down to about 37% after 0.1
        // s.
        const float attack = std::min(1.0f, t / 0.005f);
        const float release = std::min(1.0f, (length - t) / 0.01f);
        const float fade = decay > 0.0f ? std::exp(-t / decay) : 1.0f;
        return attack * release * fade;
    }
    static float Shape(Wave wave, float phase) {
        const float s = std::sin(phase);
        switch (wave) {
            case Wave::Sine:
                return s;
            case Wave::Triangle:
                // asin(sin) folds the phase into a straight zigzag between -pi/2 and pi/2, which
                // 2/pi scales to -1..1.
                return (2.0f / 3.14159265f) * std::asin(s);
            case Wave::Square:
                return s >= 0.0f ? 0.6f : -0.6f;
        }
        return s;
    }
    float NextNoise() {
        // A fixed generator, so every run synthesises the same sounds.
        seed_ = seed_ * 1664525u + 1013904223u;
        // The upper 24 bits over 2^23 give 0 to just under 2, shifted to -1..1. The dropped low
        // bits are the least random ones of such a generator.
        return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 23) - 1.0f;
    }

    std::vector<float> mix_;
    // Each Synth starts from this seed, but a second Noise call on the same Synth carries on the
    // sequence, so its bursts differ.
    std::uint32_t seed_ = 0x2545F491u;
};

// A loop of `bars` bars of four beats over a chord progression: a bass note per beat and
// an arpeggio of eighths. Every voice ends inside the loop, so it repeats without a seam.
AudioClipRef MusicLoop(const char* name, float beat, const std::vector<std::vector<int>>& chords,
                       float melodyLevel, Wave lead) {
    const float bar = beat * 4.0f;
    Synth s(bar * static_cast<float>(chords.size()));
    for (std::size_t c = 0; c < chords.size(); ++c) {
        const float barStart = bar * static_cast<float>(c);
        const std::vector<int>& chord = chords[c];
        for (int b = 0; b < 4; ++b) {
            // The bass plays an octave below the chord's first note, so a chord must not be empty.
            s.Tone(barStart + beat * static_cast<float>(b), beat * 0.9f, Synth::Note(chord[0] - 12),
                   Synth::Note(chord[0] - 12), 0.22f, Wave::Triangle, beat * 0.6f);
        }
        for (int e = 0; e < 8; ++e) {
            // Cycles through the chord and goes up an octave halfway: {60, 64, 67} plays 60, 64,
            // 67, 60, 76, 79, 72, 76.
            const int note = chord[static_cast<std::size_t>(e) % chord.size()] + (e >= 4 ? 12 : 0);
            s.Tone(barStart + beat * 0.5f * static_cast<float>(e), beat * 0.45f, Synth::Note(note),
                   Synth::Note(note), melodyLevel, lead, beat * 0.4f);
        }
    }
    return s.Build(name);
}

}  // namespace

SoundBank SoundBank::Synthesize() {
    using namespace SoundNames;
    SoundBank bank;
    auto& c = bank.clips_;
    c.push_back(
        Synth(0.06f).Tone(0, 0.06f, 2200, 1800, 0.5f, Wave::Sine, 0.012f).Build(kButtonClick));
    c.push_back(Synth(0.9f)
                    .Tone(0, 0.7f, 180, 320, 0.25f, Wave::Square, 0.0f, 0.03f)
                    .Noise(0.7f, 0.2f, 0.6f, 0.05f, 0.9f)
                    .Build(kDoorOpen));
    c.push_back(Synth(0.7f)
                    .Noise(0, 0.7f, 0.8f, 0.08f, 0.2f)
                    .Tone(0, 0.6f, 2600, 2500, 0.25f, Wave::Sine, 0.12f)
                    .Tone(0.02f, 0.5f, 3700, 3650, 0.18f, Wave::Sine, 0.09f)
                    .Build(kBreak));
    c.push_back(Synth(0.5f).Noise(0, 0.5f, 0.7f, 0.25f, 0.45f, 0.8f).Build(kTear));
    c.push_back(Synth(0.7f)
                    .Tone(0, 0.35f, 520, 880, 0.4f, Wave::Triangle, 0.0f, 0.02f)
                    .Tone(0.35f, 0.35f, 880, 560, 0.4f, Wave::Triangle, 0.3f, 0.02f)
                    .Build(kMeow));
    c.push_back(Synth(0.55f)
                    .Tone(0, 0.18f, 320, 240, 0.45f, Wave::Square, 0.08f)
                    .Noise(0, 0.18f, 0.3f, 0.06f, 0.5f)
                    .Tone(0.3f, 0.18f, 340, 250, 0.45f, Wave::Square, 0.08f)
                    .Noise(0.3f, 0.18f, 0.3f, 0.06f, 0.5f)
                    .Build(kDogAlert));
    // Beeps start at 0 and 0.5 s in a clip of exactly 1 s, so the beat stays even across the loop
    // point.
    c.push_back(Synth(1.0f)
                    .Tone(0, 0.25f, Synth::Note(69), Synth::Note(69), 0.35f, Wave::Square, 0.15f)
                    .Tone(0.5f, 0.25f, Synth::Note(70), Synth::Note(70), 0.35f, Wave::Square, 0.15f)
                    .Build(kDanger));
    {
        Synth s(1.4f);
        const int notes[] = {60, 64, 67, 72};
        for (int i = 0; i < 4; ++i) {
            const float start = 0.15f * static_cast<float>(i);
            // The last note starts at 0.45 s and rings for 0.8 s, ending at 1.25 s, inside the 1.4
            // s buffer.
            s.Tone(start, i == 3 ? 0.8f : 0.2f, Synth::Note(notes[i]), Synth::Note(notes[i]), 0.4f,
                   Wave::Triangle, i == 3 ? 0.4f : 0.15f);
        }
        c.push_back(s.Build(kVictory));
    }
    c.push_back(Synth(0.5f)
                    .Tone(0, 0.15f, Synth::Note(76), Synth::Note(76), 0.4f, Wave::Sine, 0.1f)
                    .Tone(0.12f, 0.35f, Synth::Note(83), Synth::Note(83), 0.4f, Wave::Sine, 0.2f)
                    .Build(kAchievement));
    {
        Synth s(1.5f);
        const int notes[] = {67, 64, 60, 55};
        for (int i = 0; i < 4; ++i) {
            // The last note sags by 3% and ends at 0.9 + 0.6 = 1.5 s, the full buffer; a longer
            // one would lose its release.
            s.Tone(0.3f * static_cast<float>(i), i == 3 ? 0.6f : 0.28f, Synth::Note(notes[i]),
                   Synth::Note(notes[i]) * (i == 3 ? 0.97f : 1.0f), 0.4f, Wave::Square, 0.3f);
        }
        c.push_back(s.Build(kLose));
    }
    c.push_back(Synth(0.2f).Tone(0, 0.2f, 700, 1400, 0.4f, Wave::Sine, 0.08f).Build(kPickup));
    c.push_back(MusicLoop(kGameplayMusic, 0.5f,
                          {{60, 64, 67}, {67, 71, 74}, {69, 72, 76}, {65, 69, 72}}, 0.12f,
                          Wave::Square));
    c.push_back(MusicLoop(kCutsceneMusic, 0.75f,
                          {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}}, 0.14f,
                          Wave::Sine));
    c.push_back(Synth(0.18f).Tone(0, 0.18f, 300, 620, 0.35f, Wave::Triangle, 0.1f).Build(kJump));
    // Two thuds 0.3 s apart in a 0.6 s clip keep an even step when repeated.
    c.push_back(Synth(0.6f)
                    .Noise(0, 0.1f, 0.5f, 0.03f, 0.93f)
                    .Noise(0.3f, 0.1f, 0.45f, 0.03f, 0.93f)
                    .Build(kFootsteps));
    return bank;
}

// The match is exact and case-sensitive, and callers must be ready for a null result.
AudioClipRef SoundBank::Get(const std::string& name) const {
    for (const AudioClipRef& clip : clips_) {
        if (clip->name == name) return clip;
    }
    Log::Warning("Sound bank: no clip named " + name);
    return nullptr;
}

}  // namespace engine
