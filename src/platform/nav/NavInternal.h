#pragma once
// Detour objects behind the navigation layer's public types. Included only by this folder's
// sources.

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourPathCorridor.h>

#include <memory>
#include <optional>

#include "platform/core/Math.h"

namespace engine {

struct NavMeshDeleter {
    void operator()(dtNavMesh* mesh) const { dtFreeNavMesh(mesh); }
    void operator()(dtNavMeshQuery* query) const { dtFreeNavMeshQuery(query); }
};

struct NavMeshData {
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavMeshDeleter> query;
    dtQueryFilter filter;       // every walkable polygon
    dtQueryFilter gatedFilter;  // every walkable polygon but the floor of shut gates
    int polygons = 0;

    // The polygon nearest `point` within the box of half sizes `extents`, by straight-line
    // distance (Detour's own nearest search favours polygons under the point).
    struct Nearest {
        dtPolyRef ref;
        Vector3 position;
        float distance;
    };
    std::optional<Nearest> NearestInBox(const Vector3& point, const Vector3& extents) const;
};

struct NavAgentState {
    dtPathCorridor corridor;
    bool placed = false;
    Vector3 target{0.0f};     // the end of the path
    Vector3 requested{0.0f};  // the destination asked for (the path may stop short of it)
    int revision = 0;         // the mesh's gate count when the path was planned
};

inline const float* Ptr(const Vector3& v) {
    return &v.x;
}
inline float* Ptr(Vector3& v) {
    return &v.x;
}
inline Vector3 ToVector(const float* f) {
    return {f[0], f[1], f[2]};
}

}  // namespace engine
