#pragma once
// A triangle mesh in the object's local space. Meant for static level geometry (and kinematic
// bodies); on a body that simulates it takes no part and a warning is logged.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace engine {

class MeshCollider : public Collider {
public:
    // Local vertices and triangles (three indices each, counter-clockwise seen from outside).
    // Indices out of range make the mesh invalid: it is skipped with a warning.
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;

    void SetTriangles(std::vector<Vector3> verts, std::vector<std::uint32_t> tris);
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
    bool valid() const;

    ColliderShape shapeKind() const final { return ColliderShape::Mesh; }
    Bounds bounds() const override;

    // Triangles in world space, three corners each, in the order of `indices`.
    std::vector<Vector3> worldTriangles() const;

    // Bumped by SetTriangles; direct edits of the two lists must call MarkChanged.
    void MarkChanged() { ++revision_; }
    unsigned revision() const { return revision_; }

private:
    unsigned revision_ = 0;
};

}  // namespace engine
