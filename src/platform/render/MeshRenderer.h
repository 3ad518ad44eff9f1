#pragma once
// MeshRenderer: draws one built-in shape at its object's transform with a flat colour
// material, optionally patterned. The shape is unit sized (see Primitives.h); `size` stretches it
// in the object's own axes before the transform's scale applies.

#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Primitives.h"

namespace engine {

// A pattern painted over the colour, in world space: boards, tiles or striped paper.
enum class SurfacePattern { None, WoodFloor, Tiles, Wallpaper };

class MeshRenderer final : public Component {
public:
    MeshRenderer() = default;
    explicit MeshRenderer(MeshShape s, Vector4 c = {0.9f, 0.9f, 0.9f, 1.0f}) : shape(s), color(c) {}

    MeshShape shape = MeshShape::Box;
    Vector4 color{0.9f, 0.9f, 0.9f, 1.0f};  // linear-ish RGBA in 0..1 (alpha is ignored)
    Vector3 size{1.0f};                     // local stretch before the transform's scale
    bool visible = true;                    // hidden renderers are skipped, the object stays
    bool castsShadow = true;
    SurfacePattern pattern = SurfacePattern::None;
    // The round shapes' level of detail; unset, the renderer picks it from the shape's size on
    // screen and the graphics quality.
    std::optional<MeshDetail> detail;

    // Object to world, including `size`.
    Matrix4 ModelMatrix() const;
};

}  // namespace engine
