// The built-in shapes: faces wound outwards (the renderer culls the others) and the
// documented unit sizes (content sizes its objects by them).

#include <gtest/gtest.h>

#include "platform/render/Primitives.h"

using engine::MeshShape;
using engine::Vector3;

// Each shape is built at both detail levels and its raw triangles are measured. One pass over the
// vertices finds the extent on each axis and checks that normals have length 1; a second pass over
// the indices, three at a time, compares each triangle's winding with its normals. The index count
// is asserted first, because the second pass reads whole triples.
TEST(Primitives, ShapesAreClosedOutwardAndUnitSized) {
    struct Case {
        MeshShape shape;
        Vector3 extent;  // half size on each axis
    };
    const Case cases[] = {
        {MeshShape::Box, {0.5f, 0.5f, 0.5f}},     {MeshShape::Sphere, {0.5f, 0.5f, 0.5f}},
        {MeshShape::Capsule, {0.5f, 1.0f, 0.5f}}, {MeshShape::Cylinder, {0.5f, 1.0f, 0.5f}},
        {MeshShape::Plane, {0.5f, 0.0f, 0.5f}},
    };
    for (const Case& c : cases) {
        for (engine::MeshDetail detail : {engine::MeshDetail::Fine, engine::MeshDetail::Coarse}) {
            // Shape and detail are packed into one number for the failure message: shape 2 with
            // detail 1 reads 21.
            SCOPED_TRACE(static_cast<int>(c.shape) * 10 + static_cast<int>(detail));
            const engine::MeshData m = engine::BuildMesh(c.shape, detail);
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            Vector3 lo(1e9f), hi(-1e9f);
            for (const engine::MeshVertex& v : m.vertices) {
                lo = glm::min(lo, v.position);
                hi = glm::max(hi, v.position);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            }
            for (int axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(hi[axis], c.extent[axis], 1e-4f);
                EXPECT_NEAR(lo[axis], -c.extent[axis], 1e-4f);
            }
            int wrong = 0;
            for (std::size_t i = 0; i < m.indices.size(); i += 3) {
                const auto& a = m.vertices[m.indices[i]];
                const auto& b = m.vertices[m.indices[i + 1]];
                const auto& d = m.vertices[m.indices[i + 2]];
                const Vector3 face = glm::cross(b.position - a.position, d.position - a.position);
                // A triangle with almost no area has no dependable direction, so it is left out of
                // the count.
                if (glm::length(face) < 1e-7f) continue;  // the poles' slivers
                // Corners (0,0,0), (1,0,0), (0,1,0) give a face direction of +z, which agrees with
                // normals along +z; swapping the last two gives -z and is counted as wrong.
                if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.0f) ++wrong;
            }
            EXPECT_EQ(wrong, 0) << "triangles wound against their normals";
        }
    }
}
