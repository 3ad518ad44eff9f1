/*
 * Enters colliders into the scene's PhysicsWorld and takes them out again, and derives their
 * world-space shapes and bounds. The shape getters combine local dimensions with the object's
 * transform, and the bounds methods build axis-aligned boxes, as centre and half size, from them.
 * Nothing is cached here, so a result holds only for the transform at the time of the call. world_
 * tells whether a collider is in a world, and it guards adding and removing.
 */
#include "platform/physics/Collider.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/SphereCollider.h"

namespace engine {

namespace {

// Each matrix column is a rotated box axis; summing their absolute values times the half sizes
// gives the tightest axis-aligned box. Half sizes (2, 1, 1) turned 45 degrees about y reach 2 *
// 0.707 + 1 * 0.707 = 2.12 along x.
Bounds BoundsOfOrientedBox(const Vector3& center, const Vector3& half, const Quaternion& rotation) {
    const glm::mat3 m = glm::mat3_cast(rotation);
    Vector3 extents{0.0f};
    for (int axis = 0; axis < 3; ++axis) {
        extents += glm::abs(m[axis]) * half[axis];
    }
    return {center, extents};
}

float MaxComponent(const Vector3& v) {
    return std::max({v.x, v.y, v.z});
}

}  // namespace

// Collider -----------------------------------------------------------------------------------

Collider::~Collider() {
    // Normally gone already (OnDisable); this covers objects torn down without their calls.
    if (world_ != nullptr) world_->impl_->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    if (world_ == nullptr) sceneObject().scene().GetOrAddSystem<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this);
}

// Null when the collider is in no world or its entry has no body.
Rigidbody* Collider::attachedRigidbody() const {
    return entry_ != nullptr && entry_->body != nullptr ? entry_->body->rb : nullptr;
}

// BoxCollider --------------------------------------------------------------------------------

Vector3 BoxCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

// Absolute values keep the half sizes from going negative under a mirrored scale or a negative
// size.
Vector3 BoxCollider::worldHalfExtents() const {
    return 0.5f * glm::abs(size) * glm::abs(transform().lossyScale());
}

Quaternion BoxCollider::worldRotation() const {
    return transform().rotation();
}

Bounds BoxCollider::bounds() const {
    return BoundsOfOrientedBox(worldCenter(), worldHalfExtents(), worldRotation());
}

// SphereCollider -----------------------------------------------------------------------------

Vector3 SphereCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

// The largest axis scale wins, so the shape stays a sphere: radius 0.5 under scale (1, 3, 2) gives
// 1.5.
float SphereCollider::worldRadius() const {
    return std::abs(radius) * MaxComponent(glm::abs(transform().lossyScale()));
}

Bounds SphereCollider::bounds() const {
    return {worldCenter(), Vector3(worldRadius())};
}

// CapsuleCollider ----------------------------------------------------------------------------

namespace {
int AxisIndex(CapsuleDirection d) {
    return static_cast<int>(d);
}
}  // namespace

Vector3 CapsuleCollider::worldCenter() const {
    return transform().TransformPoint(center);
}

// Only the two axes across the length count: radius 0.5 along Y under scale (2, 5, 3) gives 1.5.
float CapsuleCollider::worldRadius() const {
    const Vector3 s = glm::abs(transform().lossyScale());
    const int axis = AxisIndex(direction);
    float across = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (i != axis) across = std::max(across, s[i]);
    }
    return std::abs(radius) * across;
}

// Clamped to the diameter, so the capsule shrinks to a sphere at worst and bounds never gets a
// negative segment length.
float CapsuleCollider::worldHeight() const {
    const Vector3 s = glm::abs(transform().lossyScale());
    return std::max(std::abs(height) * s[AxisIndex(direction)], 2.0f * worldRadius());
}

// Only rotation is applied, so the axis stays a unit vector under any scale.
Vector3 CapsuleCollider::worldAxis() const {
    Vector3 local{0.0f};
    local[AxisIndex(direction)] = 1.0f;
    return transform().rotation() * local;
}

// The half segment runs from the centre to a cap's centre, and the radius is added on every axis.
// An unscaled upright capsule of height 2 and radius 0.5 has a half segment of 0.5 and a y extent
// of 1.
Bounds CapsuleCollider::bounds() const {
    const float r = worldRadius();
    const Vector3 halfSegment = worldAxis() * (0.5f * worldHeight() - r);
    return {worldCenter(), glm::abs(halfSegment) + Vector3(r)};
}

// MeshCollider -------------------------------------------------------------------------------

void MeshCollider::SetTriangles(std::vector<Vector3> verts, std::vector<std::uint32_t> tris) {
    vertices = std::move(verts);
    indices = std::move(tris);
    // Comes last, so vertices and indices already match when it runs.
    MarkChanged();
}

// worldTriangles indexes vertices unchecked and relies on this test.
bool MeshCollider::valid() const {
    if (indices.empty() || indices.size() % 3 != 0) return false;
    return std::all_of(indices.begin(), indices.end(),
                       [&](std::uint32_t i) { return i < vertices.size(); });
}

// Returns three points per triangle in index order, repeating shared vertices: a quad with 4
// vertices and 6 indices gives 6 points. Invalid data gives an empty list.
std::vector<Vector3> MeshCollider::worldTriangles() const {
    std::vector<Vector3> out;
    if (!valid()) return out;
    out.reserve(indices.size());
    const Matrix4 m = transform().localToWorldMatrix();
    for (std::uint32_t i : indices) out.emplace_back(m * Vector4(vertices[i], 1.0f));
    return out;
}

Bounds MeshCollider::bounds() const {
    const std::vector<Vector3> corners = worldTriangles();
    // Without usable triangles the result is a zero-size box at the object's position; front()
    // below needs a non-empty list.
    if (corners.empty()) return {transform().position(), Vector3(0.0f)};
    Vector3 lo = corners.front();
    Vector3 hi = corners.front();
    for (const Vector3& p : corners) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

}  // namespace engine
