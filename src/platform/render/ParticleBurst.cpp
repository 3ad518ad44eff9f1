/*
 * Emits particles into one list and steps them until they expire. Enabling the component empties
 * the list and calls Play, which appends a burst; Update then moves and ages the particles, drops
 * the expired ones and decides whether to loop, destroy or deactivate the object.
 */
#include "platform/render/ParticleBurst.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {

// A small, fast generator; the bursts only need to look random and repeat with a seed.
float Next01(std::uint32_t& state) {
    // Xorshift: a zero state would stay zero for good, so Play swaps it for a non-zero one first.
    // The low 24 bits over 2^24 give a float from 0 up to, but not including, 1.
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xFFFFFFu) / static_cast<float>(0x1000000);
}

}  // namespace

void ParticleBurst::Play() {
    // Seeded only once, so a later burst continues the sequence instead of repeating the first.
    if (rng_ == 0) rng_ = seed == 0 ? 0x9E3779B9u : seed;
    const Vector3 origin = transform().position();
    const int n = std::clamp(count, 0, 512);
    for (int i = 0; i < n; ++i) {
        // Directions over the upper half sphere, tilted towards up so pieces fly up and fall.
        const float azimuth = Next01(rng_) * 6.2831853f;
        const float up = 0.25f + 0.75f * Next01(rng_);
        // Completes a unit vector: an `up` of 0.6 gives a `side` of 0.8.
        const float side = std::sqrt(std::max(0.0f, 1.0f - up * up));
        const Vector3 dir{side * std::cos(azimuth), up, side * std::sin(azimuth)};
        const float s = speed * (0.5f + 0.5f * Next01(rng_));
        const float scale = sizeSpread > 0.0f ? 1.0f - Clamp01(sizeSpread) * Next01(rng_) : 1.0f;
        particles_.push_back({origin, dir * s, 0.0f, scale});
    }
    sinceBurst_ = 0.0f;
}

float ParticleBurst::Remaining(const Particle& p) const {
    if (lifetime <= 0.0f) return 0.0f;
    return Clamp01(1.0f - p.age / lifetime);
}

void ParticleBurst::OnEnable() {
    particles_.clear();
    Play();
}

void ParticleBurst::OnDisable() {
    particles_.clear();
}

void ParticleBurst::Update() {
    const float dt = Time::deltaTime();
    const float slowed = drag > 0.0f ? std::exp(-drag * dt) : 1.0f;
    for (Particle& p : particles_) {
        p.velocity *= slowed;
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }
    // Expired particles go before the checks below, so the list is already empty in the frame the
    // last one ends.
    std::erase_if(particles_, [this](const Particle& p) { return p.age >= lifetime; });
    sinceBurst_ += dt;
    if (loop && sinceBurst_ >= lifetime) Play();
    if (destroyWhenDone && particles_.empty() && !loop) Destroy(sceneObject());
    if (hideWhenDone && particles_.empty() && !loop) sceneObject().SetActive(false);
}

}  // namespace engine
