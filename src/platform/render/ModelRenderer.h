#pragma once
// ModelRenderer: draws one mesh of a model file (see ModelAsset.h) at its object's transform.
// The mesh can be fitted onto a box centred on the object (turned first by `yaw`), so a model
// stands exactly where its object's collider is; a skinned mesh plays `clip`, looping.

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

struct ModelMesh;

class ModelRenderer final : public Component {
public:
    std::string model;  // file under the assets' models folder: "house_props.glb"
    std::string mesh;   // name of the mesh's node; empty: the file's first mesh
    std::string clip;   // a skinned mesh's clip, played from the object's creation
    Vector4 tint{1.0f, 1.0f, 1.0f, 1.0f};  // multiplies the model's colours (sRGB, like colours)
    std::optional<Vector3> fitBox;         // stretch the mesh's bounds onto this box
    float yaw = 0.0f;                      // degrees about y, before fitting
    bool visible = true;
    bool castsShadow = true;
    // Drawn in front of everything else in the view, in a depth range of its own (what the
    // player's character holds up to the camera: it never sinks into a wall). Casts no shadow.
    bool inFrontOfView = false;

    // Object to world for `drawn` (the mesh this renderer names), fitting included.
    Matrix4 ModelMatrix(const ModelMesh& drawn) const;
    // The mesh's bounds in the object's own frame once placed: the box it fills when fitted.
    Vector3 PlacedSize(const ModelMesh& drawn) const;
};

}  // namespace engine
