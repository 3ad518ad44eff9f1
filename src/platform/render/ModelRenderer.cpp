#include "platform/render/ModelRenderer.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Transform.h"
#include "platform/render/ModelAsset.h"

namespace engine {

namespace {

// The mesh turned by `yaw` and, when a box is given, stretched and moved onto it.
Matrix4 Placement(const ModelMesh& drawn, float yaw, const std::optional<Vector3>& box) {
    const Matrix4 turn = glm::rotate(Matrix4(1.0f), yaw * kDeg2Rad, kUp);
    if (!box) return turn;
    // Bounds of the turned mesh (quarter turns keep them a box; others are bounded loosely).
    const Vector3 size = drawn.bounds.Size();
    const float c = std::abs(std::cos(yaw * kDeg2Rad));
    const float s = std::abs(std::sin(yaw * kDeg2Rad));
    const Vector3 turned{size.x * c + size.z * s, size.y, size.x * s + size.z * c};
    const Vector3 scale{turned.x > 1e-5f ? box->x / turned.x : 1.0f,
                        turned.y > 1e-5f ? box->y / turned.y : 1.0f,
                        turned.z > 1e-5f ? box->z / turned.z : 1.0f};
    return glm::scale(Matrix4(1.0f), scale) * turn *
           glm::translate(Matrix4(1.0f), -drawn.bounds.Centre());
}

}  // namespace

Matrix4 ModelRenderer::ModelMatrix(const ModelMesh& drawn) const {
    return transform().localToWorldMatrix() * Placement(drawn, yaw, fitBox);
}

Vector3 ModelRenderer::PlacedSize(const ModelMesh& drawn) const {
    const Matrix4 m = Placement(drawn, yaw, fitBox);
    Vector3 lo(1e30f), hi(-1e30f);
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? drawn.bounds.max.x : drawn.bounds.min.x,
                             (i & 2) ? drawn.bounds.max.y : drawn.bounds.min.y,
                             (i & 4) ? drawn.bounds.max.z : drawn.bounds.min.z};
        const Vector3 p(m * Vector4(corner, 1.0f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return hi - lo;
}

}  // namespace engine
