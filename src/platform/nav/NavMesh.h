#pragma once
// NavMesh: one scene's navigation mesh, a scene system. The content bakes it once the scene's
// geometry is built (`Bake`), from every active NavMeshSource of the scene; agents of the
// scene walk on it in phase 8. Units are metres; queries take and give world positions.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace engine {

class NavMeshAgent;
class NavMeshGate;
struct NavMeshData;  // the baked mesh and its query, private to the navigation layer

struct NavMeshBuildSettings {
    float cellSize = 0.1f;              // metres, horizontal voxel size
    float cellHeight = 0.1f;            // metres, vertical voxel size
    float agentHeight = 1.6f;           // metres of clearance an agent needs
    float agentRadius = 0.25f;          // metres kept clear of walls and obstacles
    float agentMaxClimb = 0.3f;         // metres, highest step walked up or down
    float agentMaxSlope = 45.0f;        // degrees, steepest walkable floor
    float regionMinSize = 8.0f;         // cells (side of a square); smaller islands are dropped
    float regionMergeSize = 20.0f;      // cells (side); smaller regions merge into neighbours
    float edgeMaxLength = 12.0f;        // metres; longer outline edges are split (0: never)
    float edgeMaxError = 1.3f;          // cells, outline simplification tolerance
    int vertsPerPoly = 6;               // 3..6
    float detailSampleDistance = 6.0f;  // cells; below 0.9 no height detail is sampled
    float detailSampleMaxError = 1.0f;  // cells of height

    // Empty when every value is usable, otherwise what is wrong (first problem found).
    std::string Validate() const;
};

struct NavMeshHit {
    Vector3 position;  // the nearest point of the mesh
    float distance;    // straight-line distance from the query point, metres
};

enum class NavPathStatus { Complete, Partial, Invalid };

struct NavMeshPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<Vector3> corners;  // start, turns, end; empty when Invalid
};

class NavMesh final : public SceneSystem {
public:
    explicit NavMesh(Scene& scene);
    ~NavMesh() override;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Builds the mesh from the scene's active sources, replacing any earlier mesh (agents are
    // placed on the new one at their next step). False, with an error line, when the settings
    // are bad, nothing walkable was marked, or the build failed; the earlier mesh then stays.
    bool Bake(const NavMeshBuildSettings& settings = {});
    bool baked() const;
    const NavMeshBuildSettings& settings() const { return settings_; }
    int polygonCount() const;
    // Milliseconds the last successful bake took.
    double lastBakeMilliseconds() const { return lastBakeMs_; }

    // How far from a query point the mesh is looked for when a path's ends or an agent's
    // position are snapped onto it (half sizes of a box, metres).
    Vector3 snapExtents{1.0f, 2.0f, 1.0f};

    // The nearest mesh point within `maxDistance` (straight-line distance) of `point`.
    std::optional<NavMeshHit> Sample(const Vector3& point, float maxDistance) const;
    // A path between two points, each snapped onto the mesh. Partial when `to` cannot be
    // reached (the path ends at the nearest reachable point); Invalid when an end is off the
    // mesh or nothing is baked. Returns true for Complete.
    bool FindPath(const Vector3& from, const Vector3& to, NavMeshPath& path) const;

    // The same queries on the active scene's mesh (then any other loaded scene's baked mesh).
    static std::optional<NavMeshHit> SamplePosition(const Vector3& point, float maxDistance);
    static bool CalculatePath(const Vector3& from, const Vector3& to, NavMeshPath& path);
    // The baked mesh of the active scene, or of the first loaded scene that has one.
    static NavMesh* Current();

    // A gate of this scene opened or shut: its polygons join or leave the paths at once (of
    // agents that keep to gates, or of everyone), and agents that keep to gates plan again
    // at their next step.
    void ApplyGate(const NavMeshGate& gate);
    // Counts the gate changes; an agent that saw another count plans again.
    int revision() const { return revision_; }

    // Phase 8: moves the scene's agents.
    void UpdateAgents(float deltaTime) override;

    // For agents.
    void Register(NavMeshAgent& agent);
    void Unregister(NavMeshAgent& agent);
    NavMeshData* data() const { return data_.get(); }

private:
    Scene& scene_;
    NavMeshBuildSettings settings_;
    std::unique_ptr<NavMeshData> data_;
    std::vector<NavMeshAgent*> agents_;  // enabled agents, in enabling order
    double lastBakeMs_ = 0.0;
    int revision_ = 0;
};

}  // namespace engine
