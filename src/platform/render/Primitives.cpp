#include "platform/render/Primitives.h"

#include <cmath>

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979323846f;

void AddQuad(MeshData& m, const Vector3& centre, const Vector3& u, const Vector3& v) {
    // Corners centre +- u +- v; the face looks along u x v.
    const Vector3 n = glm::normalize(glm::cross(u, v));
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({centre - u - v, n});
    m.vertices.push_back({centre + u - v, n});
    m.vertices.push_back({centre + u + v, n});
    m.vertices.push_back({centre - u + v, n});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// One ring of a surface of revolution about y: radius, height and the profile's normal.
struct Ring {
    float radius;
    float y;
    float normalRadial;
    float normalY;
};

// Revolves the rings about y with `segments` slices and joins neighbouring rings.
void AddLathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    for (const Ring& r : rings) {
        for (int s = 0; s <= segments; ++s) {
            const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a);
            const float sn = std::sin(a);
            m.vertices.push_back(
                {{r.radius * c, r.y, r.radius * sn},
                 glm::normalize(Vector3{r.normalRadial * c, r.normalY, r.normalRadial * sn})});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t i = 0; i + 1 < rings.size(); ++i) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
            const std::uint32_t a = base + i * stride + s;
            const std::uint32_t b = a + stride;
            // Rings run from the top down, so this order faces outwards.
            m.indices.insert(m.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

// Rings of a half sphere of `radius` centred at height `centreY`, from its pole to its rim
// (top half when `up`), with `steps` bands.
void AppendCap(std::vector<Ring>& rings, float radius, float centreY, bool up, int steps) {
    for (int i = 0; i <= steps; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(steps);  // 0 pole .. 1 rim
        if (!up) t = 1.0f - t;
        const float polar = t * kPi / 2.0f;
        const float ny = std::cos(polar) * (up ? 1.0f : -1.0f);
        const float nr = std::sin(polar);
        rings.push_back({radius * nr, centreY + radius * ny, nr, ny});
    }
}

void AddDisc(MeshData& m, float y, float radius, bool up, int segments) {
    const Vector3 n = up ? kUp : kDown;
    const auto centre = static_cast<std::uint32_t>(m.vertices.size());
    m.vertices.push_back({{0.0f, y, 0.0f}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a = 2.0f * kPi * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
        const std::uint32_t a = centre + 1 + s;
        if (up) {
            m.indices.insert(m.indices.end(), {centre, a + 1, a});
        } else {
            m.indices.insert(m.indices.end(), {centre, a, a + 1});
        }
    }
}

}  // namespace

MeshData BuildMesh(MeshShape shape, MeshDetail detail) {
    MeshData m;
    const bool fine = detail == MeshDetail::Fine;
    const int segments = fine ? 24 : 12;
    const int bands = fine ? 6 : 3;  // per half sphere
    switch (shape) {
        case MeshShape::Box: {
            const Vector3 x{0.5f, 0, 0};
            const Vector3 y{0, 0.5f, 0};
            const Vector3 z{0, 0, 0.5f};
            AddQuad(m, x, y, z);
            AddQuad(m, -x, z, y);
            AddQuad(m, y, z, x);
            AddQuad(m, -y, x, z);
            AddQuad(m, z, x, y);
            AddQuad(m, -z, y, x);
            break;
        }
        case MeshShape::Plane:
            AddQuad(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
            break;
        case MeshShape::Sphere: {
            std::vector<Ring> rings;
            AppendCap(rings, 0.5f, 0.0f, true, bands);
            rings.pop_back();  // the equator is the first ring of the lower half
            AppendCap(rings, 0.5f, 0.0f, false, bands);
            AddLathe(m, rings, segments);
            break;
        }
        case MeshShape::Capsule: {
            std::vector<Ring> rings;
            AppendCap(rings, 0.5f, 0.5f, true, bands);
            AppendCap(rings, 0.5f, -0.5f, false, bands);
            AddLathe(m, rings, segments);
            break;
        }
        case MeshShape::Cylinder:
            AddLathe(m, {{0.5f, 1.0f, 1.0f, 0.0f}, {0.5f, -1.0f, 1.0f, 0.0f}}, segments);
            AddDisc(m, 1.0f, 0.5f, true, segments);
            AddDisc(m, -1.0f, 0.5f, false, segments);
            break;
    }
    return m;
}

}  // namespace engine
