#pragma once
// A box in the object's local space, scaled by the object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
public:
    Vector3 center{0.0f};  // local offset of the box centre
    Vector3 size{1.0f};    // full local size along x, y, z

    ColliderShape shapeKind() const final { return ColliderShape::Box; }
    Bounds bounds() const override;

    // World-space shape, for bakes and debugging.
    Vector3 worldCenter() const;
    Vector3 worldHalfExtents() const;  // half size times the absolute scale
    Quaternion worldRotation() const;
};

}  // namespace engine
