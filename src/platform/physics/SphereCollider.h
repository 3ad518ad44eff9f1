#pragma once
// A sphere in the object's local space; its radius scales with the largest axis of the
// object's scale.

#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
public:
    Vector3 center{0.0f};  // local offset of the centre
    float radius = 0.5f;   // local units

    ColliderShape shapeKind() const final { return ColliderShape::Sphere; }
    Bounds bounds() const override;

    Vector3 worldCenter() const;
    float worldRadius() const;
};

}  // namespace engine
