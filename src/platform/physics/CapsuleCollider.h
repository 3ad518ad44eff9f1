#pragma once
// A capsule along one local axis: `height` is the full length including both caps (never less
// than twice the radius). The radius scales with the larger of the two other axes' scale,
// the height with the scale along its own axis.

#include "platform/physics/Collider.h"

namespace engine {

enum class CapsuleDirection { X = 0, Y = 1, Z = 2 };

class CapsuleCollider : public Collider {
public:
    Vector3 center{0.0f};
    float radius = 0.5f;
    float height = 2.0f;
    CapsuleDirection direction = CapsuleDirection::Y;

    ColliderShape shapeKind() const final { return ColliderShape::Capsule; }
    Bounds bounds() const override;

    Vector3 worldCenter() const;
    float worldRadius() const;
    float worldHeight() const;  // full length including the caps, at least 2 * worldRadius
    Vector3 worldAxis() const;  // unit direction of the capsule's length
};

}  // namespace engine
