/*
 * Turns the boxes of a scene's sources into triangles, bakes them through Recast into a
 * single-tile Detour mesh, and answers nearest-point and path queries on that mesh. A bake builds
 * its result aside and swaps it in as the last step, after taking the agents off the old mesh.
 * Each gate gets an area number during the bake, so that opening or shutting it later only
 * rewrites polygon flags. Queries need a finished bake and report no result before one. The static
 * calls look for a baked mesh among the loaded scenes and pass the question on to it.
 */
#include "platform/nav/NavMesh.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"

namespace engine {

namespace {

// Size of the query's node pool. A search that uses it up still succeeds, but with the route to
// the best polygon reached so far, which FindPath then reports as partial.
constexpr int kMaxSearchNodes = 4096;
// A route through more polygons than this is cut at its far end, so its last polygon is not the
// goal's and FindPath reports it as partial.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxCorners = 128;
// A Detour filter lets a polygon through when it has at least one included flag and no excluded
// one. A polygon with flags 0 is therefore closed to both filters set up in the bake.
constexpr unsigned short kWalkFlag = 1;
// On the floor of a shut gate, which only agents that keep to gates leave out.
constexpr unsigned short kShutGateFlag = 2;
// Gates own the areas from 1 up; Recast keeps 0 for nothing and 63 for plain floor.
constexpr int kFirstGateArea = 1;
// With 63 taken by plain floor this is 62, so one bake can tell at most 62 gates apart. Detour
// keeps a polygon's area in six bits, which leaves no room above 63.
constexpr int kLastGateArea = RC_WALKABLE_AREA - 1;

// The flags of a gate's polygons: plain floor while it is open; shut, floor that agents which
// keep to gates leave out, or no floor at all for a gate that blocks everyone.
unsigned short GateFlags(const NavMeshGate& gate) {
    if (gate.open()) return kWalkFlag;
    // Shut but passable to some gives 1 | 2 = 3: the plain filter accepts it for its bit 1, the
    // gated filter refuses it for its bit 2. Blocking everyone gives 0, which neither accepts.
    return gate.blocksEveryone ? 0 : kWalkFlag | kShutGateFlag;
}

// Recast objects freed on every exit of the bake.
struct RecastBuild {
    // The allocators return null when memory runs out and the free calls accept null, so a
    // half-allocated build is still cleaned up by the destructor.
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* compact = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    RecastBuild() = default;
    // Copying is ruled out because two copies would free the same objects.
    RecastBuild(const RecastBuild&) = delete;
    RecastBuild& operator=(const RecastBuild&) = delete;
    ~RecastBuild() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
    bool allocated() const {
        return solid != nullptr && compact != nullptr && contours != nullptr && poly != nullptr &&
               detail != nullptr;
    }
};

// One triangle soup for all boxes: three floats per vertex, three vertex indices per triangle and
// one area per triangle. The areas must stay in step with the triangles, as Recast reads both by
// the same index.
struct SourceGeometry {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    bool anyWalkable = false;
};

// Adds the 12 triangles of a source box, each wound so that its normal points out of the box
// (Recast reads a triangle's slope from its winding).
void AddBox(const NavMeshSource& source, float maxSlope, SourceGeometry& g) {
    const Transform& t = source.transform();
    const Vector3 half = source.boxSize() * 0.5f;
    const Vector3 centre = source.boxCenter();
    std::array<Vector3, 8> corners{};
    // The bits of i choose the side on each axis: bit 0 for x, bit 1 for y, bit 2 for z. For
    // example i = 5 (binary 101) is the corner at +x, -y, +z. The face table below relies on this
    // numbering.
    for (int i = 0; i < 8; ++i) {
        const Vector3 local =
            centre + Vector3((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                             (i & 4) ? half.z : -half.z);
        corners[static_cast<std::size_t>(i)] = t.TransformPoint(local);
    }
    // Transformed like the corners, so that the outward directions below are right for moved,
    // turned and scaled boxes as well.
    const Vector3 middle = t.TransformPoint(centre);
    // Faces as corner quads: -x, +x, -y, +y, -z, +z.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    // Indices count from the start of the shared vertex list: the second box has base 8, so its
    // corner 3 is vertex 11.
    const int base = static_cast<int>(g.verts.size() / 3);
    for (const Vector3& c : corners) g.verts.insert(g.verts.end(), {c.x, c.y, c.z});
    const std::size_t firstTri = g.tris.size() / 3;
    for (const auto& f : kFaces) {
        Vector3 faceMiddle{0.0f};
        for (int k : f) faceMiddle += corners[static_cast<std::size_t>(k)] * 0.25f;
        const Vector3 outward = faceMiddle - middle;
        for (const std::array<int, 3>& tri :
             {std::array<int, 3>{f[0], f[1], f[2]}, std::array<int, 3>{f[0], f[2], f[3]}}) {
            const Vector3& a = corners[static_cast<std::size_t>(tri[0])];
            const Vector3& b = corners[static_cast<std::size_t>(tri[1])];
            const Vector3& c = corners[static_cast<std::size_t>(tri[2])];
            // The sign test replaces a hand-wound table and also copes with a mirroring transform.
            // For a box of half size 1, the first +y triangle (corners 2, 3, 7) has the cross
            // product (0, -4, 0) against outward (0, 1, 0). The dot product is -4, so its last two
            // indices are swapped and the normal points up.
            const bool flip = glm::dot(glm::cross(b - a, c - a), outward) < 0.0f;
            g.tris.insert(g.tris.end(), {base + tri[0], base + (flip ? tri[2] : tri[1]),
                                         base + (flip ? tri[1] : tri[2])});
        }
    }
    const std::size_t count = g.tris.size() / 3 - firstTri;
    // New triangles start out as not walkable. An obstacle's triangles stay that way, yet they are
    // still rasterised, so they take up space in the voxel field.
    g.areas.resize(g.areas.size() + count, RC_NULL_AREA);
    if (source.kind != NavMeshSourceKind::Walkable) return;
    // Only this box's triangles are passed, so the areas of earlier boxes are left alone. Recast
    // marks a triangle when its unit normal's y exceeds the cosine of the slope limit; undersides
    // and upright sides fail that, and so does a top tilted too far.
    rcMarkWalkableTriangles(nullptr, maxSlope, g.verts.data(), static_cast<int>(g.verts.size() / 3),
                            g.tris.data() + firstTri * 3, static_cast<int>(count),
                            g.areas.data() + firstTri);
    for (std::size_t i = firstTri; i < firstTri + count; ++i) {
        if (g.areas[i] != RC_NULL_AREA) g.anyWalkable = true;
    }
}

}  // namespace

// Null means that the source's own centre and size apply. That is the case without the useCollider
// switch, without a box collider, and while the collider is disabled.
const BoxCollider* NavMeshSource::sourceCollider() const {
    if (!useCollider) return nullptr;
    const auto* box = GetComponent<BoxCollider>();
    return box != nullptr && box->enabled() ? box : nullptr;
}

// Centre and size go through the same choice of collider, so a box never mixes the collider's
// centre with the source's own size.
Vector3 NavMeshSource::boxCenter() const {
    const BoxCollider* box = sourceCollider();
    return box != nullptr ? box->center : center;
}

Vector3 NavMeshSource::boxSize() const {
    const BoxCollider* box = sourceCollider();
    return box != nullptr ? box->size : size;
}

// Returns the first problem found as text, or an empty string when the settings can be baked.
std::string NavMeshBuildSettings::Validate() const {
    const std::pair<float, const char*> aboveZero[] = {
        {cellSize, "cell size"}, {cellHeight, "cell height"}, {agentHeight, "agent height"}};
    for (const auto& [value, name] : aboveZero) {
        // The finite check is needed for NaN, which compares false with everything and would slip
        // past the range test alone. The cell sizes are divisors in the bake, so 0 must not get
        // through either.
        if (!std::isfinite(value) || value <= 0.0f) return std::string(name) + " must be above 0";
    }
    const std::pair<float, const char*> notNegative[] = {
        {agentRadius, "agent radius"},
        {agentMaxClimb, "agent max climb"},
        {regionMinSize, "region min size"},
        {regionMergeSize, "region merge size"},
        {edgeMaxLength, "edge max length"},
        {edgeMaxError, "edge max error"},
        {detailSampleDistance, "detail sample distance"},
        {detailSampleMaxError, "detail sample max error"}};
    for (const auto& [value, name] : notNegative) {
        if (!std::isfinite(value) || value < 0.0f) return std::string(name) + " must be 0 or more";
    }
    if (!std::isfinite(agentMaxSlope) || agentMaxSlope < 0.0f || agentMaxSlope >= 90.0f) {
        return "agent max slope must be from 0 to below 90 degrees";
    }
    // Detour stores each polygon's vertices in an array of this fixed size, so a larger polygon
    // could not be represented.
    if (vertsPerPoly < 3 || vertsPerPoly > DT_VERTS_PER_POLYGON) {
        return "verts per poly must be from 3 to " + std::to_string(DT_VERTS_PER_POLYGON);
    }
    return {};
}

namespace {
// Keeps the polygon nearest a point by straight-line distance over every batch the box
// search hands over, however many polygons the box holds.
class NearestPolygon final : public dtPolyQuery {
public:
    NearestPolygon(const dtNavMeshQuery& query, const Vector3& point)
        : query_(query), point_(point) {}
    // Detour calls this once per batch of polygons overlapping the box, so the best result is
    // carried over from one call to the next.
    void process(const dtMeshTile* /*tile*/, dtPoly** /*polys*/, dtPolyRef* refs,
                 int count) override {
        for (int i = 0; i < count; ++i) {
            Vector3 closest{0.0f};
            if (dtStatusFailed(
                    query_.closestPointOnPoly(refs[i], Ptr(point_), Ptr(closest), nullptr))) {
                continue;
            }
            const float d = Distance(point_, closest);
            // The strict comparison keeps the polygon met first when two are equally near.
            if (!best || d < best->distance) best = NavMeshData::Nearest{refs[i], closest, d};
        }
    }
    std::optional<NavMeshData::Nearest> best;

private:
    // Held by reference, so the query must outlive this object; NearestInBox creates it on the
    // stack for one search.
    const dtNavMeshQuery& query_;
    Vector3 point_;
};
}  // namespace

std::optional<NavMeshData::Nearest> NavMeshData::NearestInBox(const Vector3& point,
                                                              const Vector3& extents) const {
    if (!query) return std::nullopt;
    NearestPolygon nearest(*query, point);
    // Searches with the plain filter: the floor of a shut gate can be found unless that gate
    // blocks everyone. An empty box is no failure, it just leaves the result unset.
    if (dtStatusFailed(query->queryPolygons(Ptr(point), Ptr(extents), &filter, &nearest))) {
        return std::nullopt;
    }
    return nearest.best;
}

NavMesh::NavMesh(Scene& scene) : scene_(scene) {}

NavMesh::~NavMesh() {
    // The body runs before the members are destroyed, so data_ still exists while the agents let
    // go of it. The loop walks the live list, so Unplace must not register or unregister agents.
    for (NavMeshAgent* agent : agents_) agent->Unplace();
}

bool NavMesh::baked() const {
    return data_ != nullptr;
}
int NavMesh::polygonCount() const {
    return data_ ? data_->polygons : 0;
}

// Works on local objects until the last step; data_ and settings_ are replaced only on success, so
// a failed bake leaves the earlier mesh in use.
bool NavMesh::Bake(const NavMeshBuildSettings& s) {
    const auto started = std::chrono::steady_clock::now();
    const std::string problem = s.Validate();
    if (!problem.empty()) {
        Log::Error("NavMesh bake of scene " + scene_.name() + ": " + problem);
        return false;
    }

    // 1. Source geometry.
    SourceGeometry geometry;
    for (const auto& object : scene_.objects()) {
        // Objects that are inactive or about to be destroyed add nothing, so showing or hiding a
        // source takes effect only at the next bake.
        if (!object->activeInHierarchy() || object->destroyQueued()) continue;
        for (const NavMeshSource* source : object->GetComponents<NavMeshSource>()) {
            AddBox(*source, s.agentMaxSlope, geometry);
        }
    }
    std::vector<NavMeshGate*> gates;
    for (const auto& object : scene_.objects()) {
        if (!object->activeInHierarchy() || object->destroyQueued()) continue;
        for (NavMeshGate* gate : object->GetComponents<NavMeshGate>()) {
            // With area 0 a gate is ignored by ApplyGate; its real number is given out once the
            // new mesh is complete.
            gate->SetArea(0);
            if (kFirstGateArea + static_cast<int>(gates.size()) > kLastGateArea) {
                Log::Error("NavMesh bake of scene " + scene_.name() + ": more than " +
                           std::to_string(kLastGateArea) + " gates; the rest stay open floor");
                break;
            }
            gates.push_back(gate);
        }
    }
    if (!geometry.anyWalkable) {
        Log::Error("NavMesh bake of scene " + scene_.name() + ": no walkable source");
        return false;
    }
    const int nverts = static_cast<int>(geometry.verts.size() / 3);
    const int ntris = static_cast<int>(geometry.tris.size() / 3);

    // 2. Voxel settings, from world units.
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Rounding goes against the agent in each case: height and radius up, climb down. With cells
    // 0.5 high, a height of 1.8 becomes 4 cells and a climb of 0.9 becomes 1 cell.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    // A result of 0 turns off the splitting of long edges.
    cfg.maxEdgeLen = static_cast<int>(s.edgeMaxLength / s.cellSize);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The setting is a side length in cells while Recast wants an area: a size of 8 means that
    // regions under 64 cells are dropped.
    cfg.minRegionArea = static_cast<int>(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = static_cast<int>(s.regionMergeSize * s.regionMergeSize);
    cfg.maxVertsPerPoly = s.vertsPerPoly;
    // Zero switches off the height samples inside polygons. Larger settings count in cells, so
    // they are scaled to world units here.
    cfg.detailSampleDist =
        s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    cfg.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    rcCalcBounds(geometry.verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Heights are rounded up to whole cells above bmin; raised a hair so that a floor a whole
    // number of cells above the lowest point does not round up one more through float error.
    cfg.bmin[1] += 0.01f * cfg.ch;
    // Uses the raised lower bound, so it has to come after that adjustment. The result is the
    // number of columns along x and z; height does not count.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // One tile: Detour counts a tile's vertices in 16 bits.
    if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 4000 || cfg.height > 4000) {
        Log::Error("NavMesh bake of scene " + scene_.name() + ": the sources span " +
                   std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                   " cells; use a larger cell size");
        return false;
    }

    // 3. Rasterise, filter, partition, outline and triangulate.
    rcContext ctx(false);
    RecastBuild b;
    // Logs the step and returns false, so that each step below can leave the bake in one
    // statement. The Recast objects are freed by the destructor of b.
    const auto fail = [&](const char* step) {
        Log::Error("NavMesh bake of scene " + scene_.name() + ": " + step + " failed");
        return false;
    };
    if (!b.allocated()) return fail("allocation");
    if (!rcCreateHeightfield(&ctx, *b.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs,
                             cfg.ch)) {
        return fail("heightfield");
    }
    if (!rcRasterizeTriangles(&ctx, geometry.verts.data(), nverts, geometry.tris.data(),
                              geometry.areas.data(), ntris, *b.solid, cfg.walkableClimb)) {
        return fail("rasterisation");
    }
    // Obstacles stay unwalkable: low obstacles are not turned into steps.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid);
    // Removes floor with too little headroom, such as the ground beneath a low overhanging box.
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *b.solid);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *b.solid,
                                   *b.compact)) {
        return fail("compact heightfield");
    }
    // Pulls the floor back from walls and edges by the agent's radius, so that later searches can
    // treat the agent as a point. It runs before the gates are marked, and marking skips cells
    // without floor, so a gate cannot bring eroded cells back.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *b.compact)) return fail("erosion");
    // Each gate's floor becomes its own area, so no polygon reaches across its edge.
    for (std::size_t i = 0; i < gates.size(); ++i) {
        const NavMeshGate& gate = *gates[i];
        const Transform& t = gate.transform();
        const Vector3 half = gate.size * 0.5f;
        float footprint[12];
        float low = std::numeric_limits<float>::max();
        float high = std::numeric_limits<float>::lowest();
        for (int k = 0; k < 4; ++k) {
            // Corners in turn round the box: (-,-), (+,-), (+,+), (-,+).
            const float sx = (k == 1 || k == 2) ? half.x : -half.x;
            const float sz = k >= 2 ? half.z : -half.z;
            // The four corners are taken at mid-height, since Recast tests the footprint in x and
            // z only and gets the height range separately.
            const Vector3 c = t.TransformPoint(gate.center + Vector3(sx, 0.0f, sz));
            footprint[k * 3] = c.x;
            footprint[k * 3 + 1] = c.y;
            footprint[k * 3 + 2] = c.z;
        }
        for (const float dy : {-half.y, half.y}) {
            const float y = t.TransformPoint(gate.center + Vector3(0.0f, dy, 0.0f)).y;
            // Sorted with min and max because a mirroring transform can put the +half.y end below
            // the other.
            low = std::min(low, y);
            high = std::max(high, y);
        }
        // Overwrites the area of the floor inside the box, so where two gates overlap the later
        // one in the list owns the cells. This must precede the regions, which are what keep
        // different areas apart.
        rcMarkConvexPolyArea(&ctx, footprint, 4, low, high,
                             static_cast<unsigned char>(kFirstGateArea + static_cast<int>(i)),
                             *b.compact);
    }
    // The region step partitions the floor by these distances and cannot run without them.
    if (!rcBuildDistanceField(&ctx, *b.compact)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *b.compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        return fail("regions");
    }
    if (!rcBuildContours(&ctx, *b.compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                         *b.contours)) {
        return fail("contours");
    }
    if (!rcBuildPolyMesh(&ctx, *b.contours, cfg.maxVertsPerPoly, *b.poly)) return fail("polygons");
    if (!rcBuildPolyMeshDetail(&ctx, *b.poly, *b.compact, cfg.detailSampleDist,
                               cfg.detailSampleMaxError, *b.detail)) {
        return fail("detail mesh");
    }
    // Recast does not treat an empty result as a failure. It can happen when erosion eats up floor
    // that is narrower than twice the agent's radius.
    if (b.poly->npolys == 0) {
        Log::Error("NavMesh bake of scene " + scene_.name() + ": no walkable area is left");
        return false;
    }
    for (int i = 0; i < b.poly->npolys; ++i) {
        const int area = b.poly->areas[i];
        const bool gateArea =
            area >= kFirstGateArea && area < kFirstGateArea + static_cast<int>(gates.size());
        if (area == RC_WALKABLE_AREA) {
            b.poly->flags[i] = kWalkFlag;
        } else if (gateArea) {
            // Turns the area back into a list index: area 3 is gates[2]. The gate's present state
            // is used, so one that is shut during the bake starts out shut in the mesh.
            b.poly->flags[i] = GateFlags(*gates[static_cast<std::size_t>(area - kFirstGateArea)]);
        } else {
            b.poly->flags[i] = 0;
        }
    }

    // 4. Detour tile, mesh and query.
    dtNavMeshCreateParams params{};
    // These pointers only borrow the arrays of b. Creating the tile copies them into one block, so
    // b may be freed when the bake returns.
    params.verts = b.poly->verts;
    params.vertCount = b.poly->nverts;
    params.polys = b.poly->polys;
    params.polyAreas = b.poly->areas;
    params.polyFlags = b.poly->flags;
    params.polyCount = b.poly->npolys;
    params.nvp = b.poly->nvp;
    params.detailMeshes = b.detail->meshes;
    params.detailVerts = b.detail->verts;
    params.detailVertsCount = b.detail->nverts;
    params.detailTris = b.detail->tris;
    params.detailTriCount = b.detail->ntris;
    // The agent's sizes are in world units here, unlike the whole cells in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, b.poly->bmin);
    rcVcopy(params.bmax, b.poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    // The tree lets the box searches of NearestInBox skip most polygons of the tile instead of
    // testing them one by one.
    params.buildBvTree = true;
    unsigned char* tile = nullptr;
    int tileSize = 0;
    if (!dtCreateNavMeshData(&params, &tile, &tileSize)) return fail("navigation tile");

    auto data = std::make_unique<NavMeshData>();
    data->mesh.reset(dtAllocNavMesh());
    data->query.reset(dtAllocNavMeshQuery());
    if (!data->mesh || !data->query) {
        dtFree(tile);
        return fail("allocation");
    }
    // The flag makes the mesh free the tile, but only once init has succeeded. Until then the tile
    // belongs to this function, which is why the failure paths up to here free it by hand.
    if (dtStatusFailed(data->mesh->init(tile, tileSize, DT_TILE_FREE_DATA))) {
        dtFree(tile);
        return fail("navigation mesh");
    }
    if (dtStatusFailed(data->query->init(data->mesh.get(), kMaxSearchNodes))) {
        // No dtFree here: the mesh owns the tile by now and frees it together with data.
        return fail("query");
    }
    data->filter.setIncludeFlags(kWalkFlag);
    data->filter.setExcludeFlags(0);
    data->gatedFilter.setIncludeFlags(kWalkFlag);
    data->gatedFilter.setExcludeFlags(kShutGateFlag);
    data->polygons = b.poly->npolys;

    // Agents' corridors hold polygon references into the old mesh, so they must be dropped before
    // data_ is replaced.
    for (NavMeshAgent* agent : agents_) agent->Unplace();
    for (std::size_t i = 0; i < gates.size(); ++i) {
        // The numbers follow the order used when marking the floor, so area and polygons agree
        // from now on.
        gates[i]->SetArea(kFirstGateArea + static_cast<int>(i));
    }
    data_ = std::move(data);
    settings_ = s;
    lastBakeMs_ =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    return true;
}

std::optional<NavMeshHit> NavMesh::Sample(const Vector3& point, float maxDistance) const {
    if (!data_ || !std::isfinite(maxDistance) || maxDistance < 0.0f) return std::nullopt;
    // The box holds the sphere of the radius; points in its corners are farther than asked.
    const auto nearest = data_->NearestInBox(point, Vector3(maxDistance));
    // One check is enough: the result is the nearest in the whole box, so if it is too far, every
    // other polygon is too. With a radius of 2 the box reaches out to about 3.46 at its corners.
    if (!nearest || nearest->distance > maxDistance) return std::nullopt;
    return NavMeshHit{nearest->position, nearest->distance};
}

// Returns true only for a route that reaches the goal's polygon. A partial route returns false but
// still fills in its corners, so callers that accept one must look at the status.
bool NavMesh::FindPath(const Vector3& from, const Vector3& to, NavMeshPath& path) const {
    // Reset first, so that no early return leaves corners of a previous search in a reused path.
    path.status = NavPathStatus::Invalid;
    path.corners.clear();
    if (!data_) return false;
    const auto start = data_->NearestInBox(from, snapExtents);
    const auto end = data_->NearestInBox(to, snapExtents);
    if (!start || !end) return false;

    std::array<dtPolyRef, kMaxPathPolys> polys{};
    int npolys = 0;
    // Uses the plain filter, so the route may cross shut gates other than those that block
    // everyone.
    const dtStatus status =
        data_->query->findPath(start->ref, end->ref, Ptr(start->position), Ptr(end->position),
                               &data_->filter, polys.data(), &npolys, kMaxPathPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    Vector3 goal = end->position;
    // Detour reports success even when the goal was not reached; the last polygon is then the
    // closest one it found, or the last that fitted in the array.
    const bool partial = polys[static_cast<std::size_t>(npolys - 1)] != end->ref;
    if (partial) {
        // Moves the goal to the point of the last reached polygon that is nearest to the requested
        // destination, so the corners end on floor the route really covers.
        data_->query->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], Ptr(to),
                                         Ptr(goal), nullptr);
    }
    std::array<float, kMaxCorners * 3> corners{};
    int ncorners = 0;
    // Pulls the polygon route tight into corner points, including start and goal. Two separate
    // points in the same polygon give one polygon and two corners.
    if (dtStatusFailed(data_->query->findStraightPath(Ptr(start->position), Ptr(goal), polys.data(),
                                                      npolys, corners.data(), nullptr, nullptr,
                                                      &ncorners, kMaxCorners))) {
        return false;
    }
    path.corners.reserve(static_cast<std::size_t>(ncorners));
    for (int i = 0; i < ncorners; ++i)
        path.corners.push_back(ToVector(&corners[static_cast<std::size_t>(i) * 3]));
    path.status = partial ? NavPathStatus::Partial : NavPathStatus::Complete;
    return !partial;
}

// Prefers the active scene, then takes the first loaded scene with a baked mesh. A scene whose
// mesh is not baked yet is passed over.
NavMesh* NavMesh::Current() {
    if (!Engine::HasCurrent()) return nullptr;
    SceneManager& scenes = Engine::Current().scenes();
    // Checked first, so that the active scene is asked for only when at least one scene is loaded.
    if (scenes.loadedScenes().empty()) return nullptr;
    if (NavMesh* m = scenes.GetActiveScene().GetSystem<NavMesh>(); m != nullptr && m->baked()) {
        return m;
    }
    for (const auto& scene : scenes.loadedScenes()) {
        if (NavMesh* m = scene->GetSystem<NavMesh>(); m != nullptr && m->baked()) return m;
    }
    return nullptr;
}

std::optional<NavMeshHit> NavMesh::SamplePosition(const Vector3& point, float maxDistance) {
    NavMesh* mesh = Current();
    return mesh != nullptr ? mesh->Sample(point, maxDistance) : std::nullopt;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path) {
    NavMesh* mesh = Current();
    if (mesh == nullptr) {
        // FindPath clears the path itself, but it is not reached without a mesh, so old corners
        // have to be removed here.
        path = {};
        return false;
    }
    return mesh->FindPath(from, to, path);
}

// Opens or shuts a gate in the finished mesh without a new bake. It works because the bake gave
// the gate's floor an area of its own, so no polygon lies partly outside it.
void NavMesh::ApplyGate(const NavMeshGate& gate) {
    const int area = gate.area();
    if (!data_ || area < kFirstGateArea || area > kLastGateArea) return;
    // Read through a const reference because Detour makes only the const getTile public.
    const dtNavMesh& mesh = *data_->mesh;
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        // The mesh may have slots without a tile; those have no header.
        if (tile == nullptr || tile->header == nullptr) continue;
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        for (int i = 0; i < tile->header->polyCount; ++i) {
            if (tile->polys[i].getArea() != area) continue;
            // The base reference holds the tile's part with polygon index 0, so adding the index
            // in the low bits names polygon i.
            data_->mesh->setPolyFlags(base | static_cast<dtPolyRef>(i), GateFlags(gate));
        }
    }
    // Agents keep the revision their path was planned at, so a difference shows that a gate has
    // changed since then.
    ++revision_;
}

void NavMesh::Register(NavMeshAgent& agent) {
    // A repeated registration is ignored; a second entry would step the agent twice per update.
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end())
        agents_.push_back(&agent);
}

void NavMesh::Unregister(NavMeshAgent& agent) {
    // Removing an agent that is not in the list does nothing.
    agents_.erase(std::remove(agents_.begin(), agents_.end(), &agent), agents_.end());
}

void NavMesh::UpdateAgents(float deltaTime) {
    // Nothing moves before the first bake or while time stands still.
    if (!data_ || deltaTime <= 0.0f) return;
    // Walked over a copy: an agent step may not change the list, but a later phase may.
    const std::vector<NavMeshAgent*> agents = agents_;
    // Agents step one after another in the order they registered.
    for (NavMeshAgent* agent : agents) agent->Step(*this, deltaTime);
}

}  // namespace engine
