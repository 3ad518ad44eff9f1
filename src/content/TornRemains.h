#pragma once
// TornRemains: what a torn cushion, curtain or coat leaves behind. Spawned where the fabric
// tears, while the torn object still stands there, it notes the object's look; once that
// frame is over and the object has been taken away (a tear the rules do not count yet leaves
// it standing, and then nothing is left), it lays down a ripped version of it: squashed flat
// where it lay, or in a heap on whatever is below where it hung, with tufts of its stuffing
// on top. Only seen: the remains have no collider and no tag, so nothing can tear them again.
// When a whole one is put back in its place (a story level played again), they are cleared.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Primitives.h"

namespace engine {
class SceneObject;
}

class TornRemains final : public engine::Behaviour {
public:
    std::string tearTag = "Tear";  // what the torn object is tagged
    int tufts = 4;                 // tufts of stuffing left on the remains
    engine::Vector4 stuffing{0.98f, 0.97f, 0.94f, 1.0f};

    void Awake() override;
    void Start() override;

    // The remains once laid down (they are children of this object), or null.
    engine::SceneObject* remains() const { return remains_.get(); }

private:
    // How the torn object looked, read while it still stood.
    struct Look {
        std::string name;
        std::string model, mesh;  // a model's mesh, or else `shape`
        engine::MeshShape shape = engine::MeshShape::Box;
        engine::Vector4 colour{1.0f};
        float modelYaw = 0.0f;
        engine::Vector3 centre{0.0f};  // where the remains lie, and their size
        engine::Vector3 size{0.3f};
        engine::Quaternion rotation = engine::kIdentity;
    };
    engine::Routine LayDown();
    void Build(const Look& look);
    bool PutBack() const;  // a whole object to tear stands on the torn one's spot again

    engine::Ref<engine::SceneObject> torn_;
    engine::Vector3 spot_{0.0f};
    std::optional<Look> look_;
    engine::Ref<engine::SceneObject> remains_;
};
