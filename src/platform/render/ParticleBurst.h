#pragma once
// ParticleBurst: a small burst of round particles thrown out of its object's position, used
// for breaks, tears and Granny's look-around. It plays whenever it is enabled (so a spawned
// effect or an activated effect object plays at once), moves its particles in the frame tick
// on scaled game time, and fades them out over their lifetime. No GL here: the renderer
// reads `particles()`.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class ParticleBurst final : public Behaviour {
public:
    struct Particle {
        Vector3 position;    // world, metres
        Vector3 velocity;    // metres per second
        float age = 0.0f;    // seconds since it was emitted
        float scale = 1.0f;  // of `size`, this particle's own (see sizeSpread)
    };

    Vector4 color{1.0f, 0.85f, 0.4f, 1.0f};
    int count = 24;                // particles per burst (clamped to 0..512)
    float lifetime = 1.0f;         // seconds a particle lives
    float speed = 2.5f;            // metres per second at emission
    float size = 0.12f;            // metres across at emission; shrinks to half by the end
    float gravity = 4.0f;          // metres per second squared, pulling down
    float drag = 0.0f;             // per second: the air slows light pieces (fluff) to a drift
    float sizeSpread = 0.0f;       // 0..1: particles are from (1 - spread) to 1 times `size`
    bool loop = false;             // emit a new burst every `lifetime` while enabled
    bool destroyWhenDone = false;  // remove the object when the last particle is gone
    bool hideWhenDone = false;     // deactivate it instead, so showing it again replays it
    std::uint32_t seed = 1;        // the same seed gives the same burst

    // Throws out a new burst (the particles still alive stay).
    void Play();
    bool isPlaying() const { return !particles_.empty(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // 1 when fresh, falling to 0 at the end of the particle's life.
    float Remaining(const Particle& p) const;

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    std::vector<Particle> particles_;
    std::uint32_t rng_ = 0;
    float sinceBurst_ = 0.0f;
};

}  // namespace engine
