#pragma once
// MeshRenderer: draws one built-in shape at its object's transform with a flat colour
// material. The shape is unit sized (see Primitives.h); `size` stretches it in the object's
// own axes before the transform's scale applies.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshShape s, Vector4 c = {0.9f, 0.9f, 0.9f, 1.0f}) : shape(s), color(c) {}

    MeshShape shape = MeshShape::Box;
    Vector4 color{0.9f, 0.9f, 0.9f, 1.0f};  // linear-ish RGBA in 0..1 (alpha is ignored)
    Vector3 size{1.0f};                     // local stretch before the transform's scale
    bool visible = true;                    // hidden renderers are skipped, the object stays

    // Object to world, including `size`.
    Matrix4 ModelMatrix() const;
};

}  // namespace engine
