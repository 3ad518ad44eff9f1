/*
 * Builds the small effects left behind by broken and torn things. Each function only returns a
 * recipe: nothing exists until the recipe is run with a scene, and each run makes a fresh object
 * tree and returns its root for the caller to place. The recipes capture nothing, so one can be
 * run many times and in different scenes.
 */
#include "content/BreakEffects.h"

#include <cmath>
#include <string>

#include "content/TornRemains.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace content {

namespace {

constexpr int kShards = 7;
constexpr float kScatterRadius = 0.22f;  // metres from the spot of the break
constexpr float kShardBelow = 0.06f;     // metres under the breaking object's centre
const engine::Vector4 kPorcelain{0.86f, 0.9f, 0.94f, 1.0f};
const engine::Vector4 kStuffing{0.99f, 0.98f, 0.95f, 1.0f};

}  // namespace

engine::Prefab BreakDust() {
    return [](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& object = scene.CreateObject("BreakDust");
        auto& burst = object.AddComponent<engine::ParticleBurst>();
        burst.color = {0.92f, 0.88f, 0.8f, 1.0f};
        burst.count = 28;
        burst.speed = 2.0f;
        burst.gravity = 3.0f;
        burst.destroyWhenDone = true;
        return object;
    };
}

engine::Prefab BrokenPieces() {
    return [](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& root = scene.CreateObject("BrokenPieces");
        // A ring of flat shards of unequal sizes, turned every which way about y.
        for (int i = 0; i < kShards; ++i) {
            const float turn = static_cast<float>(i) * 2.39996f;  // the golden angle, radians
            // The square root spreads the shards evenly over the disc's area instead of crowding
            // its middle: shard 0 lies about 0.059 m out, shard 6 about 0.212 m, so centres stay
            // inside kScatterRadius.
            const float reach =
                kScatterRadius * std::sqrt((static_cast<float>(i) + 0.5f) / kShards);
            engine::SceneObject& shard =
                scene.CreateObject("Shard " + std::to_string(i + 1), &root.transform());
            shard.transform().SetLocalPosition(
                {reach * std::cos(turn), -kShardBelow, reach * std::sin(turn)});
            shard.transform().SetLocalRotation(engine::Euler(0.0f, turn * engine::kRad2Deg, 0.0f));
            auto& picture =
                shard.AddComponent<engine::MeshRenderer>(engine::MeshShape::Box, kPorcelain);
            // Widths cycle through 0.05, 0.065 and 0.08 m.
            const float across = 0.05f + 0.015f * static_cast<float>(i % 3);
            picture.size = {across, 0.012f, across * 0.7f};
        }
        // The chips share the root with the shards, so destroyWhenDone is not set here: removing
        // this object would take its child shards with it.
        auto& chips = root.AddComponent<engine::ParticleBurst>();
        chips.color = kPorcelain;
        chips.count = 14;
        chips.speed = 1.2f;
        chips.gravity = 9.0f;
        return root;
    };
}

engine::Prefab TearFluff() {
    return [](engine::Scene& scene) -> engine::SceneObject& {
        engine::SceneObject& root = scene.CreateObject("TearFluff");
        root.AddComponent<TornRemains>().stuffing = kStuffing;
        // Light tufts: thrown out fast, the air soon slows them to a drift down.
        engine::SceneObject& puff = scene.CreateObject("Stuffing puff", &root.transform());
        auto& burst = puff.AddComponent<engine::ParticleBurst>();
        burst.color = kStuffing;
        burst.count = 36;
        burst.speed = 2.6f;
        burst.drag = 3.0f;
        burst.gravity = 1.1f;
        burst.lifetime = 1.6f;
        burst.size = 0.075f;
        burst.sizeSpread = 0.6f;
        // Removes only the puff's own child object, so the root and its TornRemains outlast the
        // tufts.
        burst.destroyWhenDone = true;
        return root;
    };
}

}  // namespace content
