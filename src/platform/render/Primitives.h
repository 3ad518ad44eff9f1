#pragma once
// The built-in shapes, generated on the CPU in the engine's frame (y up, forward +z).
// Every shape is unit sized and centred on its object's origin; size comes from the
// MeshRenderer's `size` and the transform's scale:
//   Box       1 x 1 x 1
//   Sphere    diameter 1
//   Capsule   radius 0.5, height 2 along y (a 1-long cylinder between two half spheres)
//   Cylinder  radius 0.5, height 2 along y, flat caps
//   Plane     1 x 1 on the xz plane, facing +y (one-sided)

#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

struct MeshVertex {
    Vector3 position;
    Vector3 normal;  // unit length, pointing out of the shape
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles; counter-clockwise seen from outside
};

// Round shapes come in two levels of detail: Fine for what is large on screen, Coarse for
// what is small or far away (a software rasteriser pays for every triangle).
enum class MeshDetail { Fine, Coarse };

MeshData BuildMesh(MeshShape shape, MeshDetail detail = MeshDetail::Fine);

}  // namespace engine
