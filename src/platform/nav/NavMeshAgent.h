#pragma once
// NavMeshAgent: moves its object along paths on its scene's navigation mesh. Path queries are
// immediate (pathPending is false once SetDestination returns). The agent is moved in phase 8
// (after the frame ticks and routines): it accelerates towards the next corner of its path,
// turns at angularSpeed, brakes to stop within stoppingDistance of the end, and never leaves
// the mesh. Moving the object's transform directly re-places the agent at that point.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class dtQueryFilter;

namespace engine {

class NavMesh;
struct NavAgentState;  // path corridor, private to the navigation layer
struct NavMeshData;

class NavMeshAgent : public Behaviour {
public:
    NavMeshAgent();
    ~NavMeshAgent() override;

    float speed = 3.5f;             // metres per second, top speed along the path
    float angularSpeed = 120.0f;    // degrees per second of turning (with updateRotation)
    float acceleration = 8.0f;      // metres per second squared
    float stoppingDistance = 0.0f;  // metres before the end where the agent stops
    bool autoBraking = true;        // slow down before the end so it is not overshot
    bool updateRotation = true;     // false: the agent never turns its object
    float baseOffset = 0.0f;        // metres from the mesh up to the object's position
    // Keeps out of shut gates (NavMeshGate): plans round them, or up to one and waits there.
    // Off: only gates that block everyone count. Every agent plans again whenever a gate of
    // its mesh opens or shuts.
    bool keepsToGates = false;

    // Plans a path to the point of the mesh nearest `target`. False (path unchanged) when the
    // agent or the target is not on a mesh or no path exists.
    bool SetDestination(const Vector3& target);
    // The end of the current path (the mesh point chosen for the last destination).
    Vector3 destination() const;
    bool isStopped() const { return stopped_; }
    // A stopped agent brakes and stands; it keeps its path and goes on when released.
    void SetIsStopped(bool value) { stopped_ = value; }
    bool pathPending() const { return false; }
    bool hasPath() const { return hasPath_; }
    // True when the path does not reach the destination asked for.
    bool pathPartial() const { return partial_; }
    // Metres left along the path; 0 with no path.
    float remainingDistance() const { return hasPath_ ? remaining_ : 0.0f; }
    Vector3 velocity() const { return velocity_; }
    // The corner the agent is heading for (its position when it has no path).
    Vector3 steeringTarget() const;
    bool isOnNavMesh() const;
    void ResetPath();
    // Puts the agent at the mesh point nearest `position`, without a path. False when there is
    // no mesh there.
    bool Warp(const Vector3& position);

    void OnEnable() override;
    void OnDisable() override;

    // Called by the scene's NavMesh in phase 8.
    void Step(NavMesh& mesh, float deltaTime);
    // The mesh was rebuilt: the old placement and path mean nothing any more.
    void Unplace();

private:
    bool Place(NavMesh& mesh, const Vector3& position);
    // Places the agent where its transform is if it is not placed or was moved directly.
    bool Sync(NavMesh& mesh);
    void RefreshCorners(NavMesh& mesh);
    const dtQueryFilter* PathFilter(const NavMeshData& data) const;

    std::unique_ptr<NavAgentState> state_;
    NavMesh* mesh_ = nullptr;  // the scene system this agent is registered with
    Vector3 velocity_{0.0f};
    Vector3 lastWritten_{0.0f};
    float remaining_ = 0.0f;
    bool cornersFresh_ = false;  // remaining_ was measured on the corridor as it is now
    bool stopped_ = false;
    bool hasPath_ = false;
    bool partial_ = false;
    bool warnedOffMesh_ = false;
};

}  // namespace engine
