/*
 * Moves an agent by keeping a Detour path corridor in state_ and copying the corridor's position
 * back to the transform. SetDestination snaps the target to the mesh, finds a polygon path and
 * loads it into the corridor; Step then steers along its corners, accelerates, moves the corridor
 * and turns the object. lastWritten_ links the two sides: a transform that no longer matches it
 * was moved from outside, and the agent is placed again. Planning needs a placed agent, so
 * SetDestination goes through Sync first.
 */
#include "platform/nav/NavMeshAgent.h"

#include <array>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavInternal.h"
#include "platform/nav/NavMesh.h"

namespace engine {

namespace {
// Sizes both the corridor and the findPath buffer, so a found path fits the corridor; a longer
// route is cut off and counts as partial.
constexpr int kCorridorPolys = 512;
constexpr int kLookAheadCorners = 32;
// Closer than this to the end counts as there (metres); below it steering is meaningless.
constexpr float kArrived = 1e-3f;
// Corners asked for when steering: the first is often the agent's own position, dropped.
constexpr int kSteerCorners = 3;
}  // namespace

// Planning, corner finding and movement all take their filter from here; with different ones a
// corridor could lead through polygons that the move refuses. Changing keepsToGates does not by
// itself replan the current path.
const dtQueryFilter* NavMeshAgent::PathFilter(const NavMeshData& data) const {
    return keepsToGates ? &data.gatedFilter : &data.filter;
}

NavMeshAgent::NavMeshAgent() : state_(std::make_unique<NavAgentState>()) {
    state_->corridor.init(kCorridorPolys);
}

NavMeshAgent::~NavMeshAgent() {
    if (mesh_ != nullptr) mesh_->Unregister(*this);
}

void NavMeshAgent::OnEnable() {
    mesh_ = &sceneObject().scene().GetOrAddSystem<NavMesh>();
    mesh_->Register(*this);
}

void NavMeshAgent::OnDisable() {
    if (mesh_ != nullptr) mesh_->Unregister(*this);
    // Cleared so that the destructor does not unregister a second time.
    mesh_ = nullptr;
    velocity_ = Vector3(0.0f);
}

// Drops the path along with the placement, so Step later places the agent again but plans nothing
// until SetDestination is called.
void NavMeshAgent::Unplace() {
    state_->placed = false;
    cornersFresh_ = false;
    hasPath_ = false;
    partial_ = false;
    remaining_ = 0.0f;
    velocity_ = Vector3(0.0f);
}

bool NavMeshAgent::isOnNavMesh() const {
    return state_->placed && mesh_ != nullptr && mesh_->data() != nullptr;
}

// Looks for the mesh at foot height: with baseOffset 1, a position at y = 3 is searched from y =
// 2. Leaves the transform alone; Step or Warp writes the snapped point.
bool NavMeshAgent::Place(NavMesh& mesh, const Vector3& position) {
    const NavMeshData* data = mesh.data();
    if (data == nullptr) return false;
    const Vector3 feet = position - Vector3(0.0f, baseOffset, 0.0f);
    const auto nearest = data->NearestInBox(feet, mesh.snapExtents);
    if (!nearest) return false;
    state_->corridor.reset(nearest->ref, Ptr(nearest->position));
    state_->placed = true;
    cornersFresh_ = false;
    // The unsnapped position is kept because Sync compares it with the transform, which has not
    // been snapped yet.
    lastWritten_ = position;
    return true;
}

bool NavMeshAgent::Sync(NavMesh& mesh) {
    const Vector3 here = transform().position();
    if (state_->placed && Distance(here, lastWritten_) <= 1e-4f) return true;
    return Place(mesh, here);
}

Vector3 NavMeshAgent::destination() const {
    return hasPath_ ? state_->target : transform().position();
}

Vector3 NavMeshAgent::steeringTarget() const {
    if (!isOnNavMesh() || !hasPath_) return transform().position();
    std::array<float, kSteerCorners * 3> corners{};
    std::array<unsigned char, kSteerCorners> flags{};
    std::array<dtPolyRef, kSteerCorners> refs{};
    const int n =
        state_->corridor.findCorners(corners.data(), flags.data(), refs.data(), kSteerCorners,
                                     mesh_->data()->query.get(), PathFilter(*mesh_->data()));
    // With the agent practically at the end, findCorners drops the last corner too and returns
    // none.
    return n > 0 ? ToVector(corners.data()) : state_->target;
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (mesh_ == nullptr || !Sync(*mesh_)) {
        if (!warnedOffMesh_) {
            // Logged once per agent, so a caller that retries every frame does not flood the log.
            Log::Error("NavMeshAgent " + sceneObject().name() +
                       ": SetDestination needs an active agent placed on a baked NavMesh");
            warnedOffMesh_ = true;
        }
        return false;
    }
    NavMeshData& data = *mesh_->data();
    const auto end = data.NearestInBox(target, mesh_->snapExtents);
    if (!end) return false;

    dtPathCorridor& corridor = state_->corridor;
    std::array<dtPolyRef, kCorridorPolys> polys{};
    int npolys = 0;
    const dtStatus status = data.query->findPath(
        corridor.getFirstPoly(), end->ref, corridor.getPos(), Ptr(end->position), PathFilter(data),
        polys.data(), &npolys, kCorridorPolys);
    if (dtStatusFailed(status) || npolys == 0) return false;
    Vector3 goal = end->position;
    // The last polygon differs from the wanted one when the way is blocked or the buffer ran out.
    // The goal then becomes the point of that last polygon closest to the target.
    partial_ = polys[static_cast<std::size_t>(npolys - 1)] != end->ref;
    if (partial_) {
        data.query->closestPointOnPoly(polys[static_cast<std::size_t>(npolys - 1)], Ptr(target),
                                       Ptr(goal), nullptr);
    }
    corridor.setCorridor(Ptr(goal), polys.data(), npolys);
    state_->target = goal;
    state_->requested = target;
    // Stamps the plan with the current gate count, so Step replans only after a later change.
    state_->revision = mesh_->revision();
    hasPath_ = true;
    // Measured at once, so remainingDistance is right before the next step.
    RefreshCorners(*mesh_);
    return true;
}

void NavMeshAgent::ResetPath() {
    hasPath_ = false;
    partial_ = false;
    remaining_ = 0.0f;
    if (isOnNavMesh()) {
        // Copied first, because getPos points into the corridor being reset.
        const Vector3 here = ToVector(state_->corridor.getPos());
        state_->corridor.reset(state_->corridor.getFirstPoly(), Ptr(here));
    }
    cornersFresh_ = false;
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (mesh_ == nullptr) mesh_ = sceneObject().scene().GetSystem<NavMesh>();
    if (mesh_ == nullptr || !Place(*mesh_, position)) return false;
    hasPath_ = false;
    partial_ = false;
    remaining_ = 0.0f;
    velocity_ = Vector3(0.0f);
    lastWritten_ = ToVector(state_->corridor.getPos()) + Vector3(0.0f, baseOffset, 0.0f);
    transform().SetPosition(lastWritten_);
    return true;
}

// Measures remaining_ by walking the corners from the corridor's position: corners 3 m and then 4
// m further on give 7. No corners give 0, which Step treats as arrived.
void NavMeshAgent::RefreshCorners(NavMesh& mesh) {
    cornersFresh_ = true;
    if (!hasPath_) {
        remaining_ = 0.0f;
        return;
    }
    std::array<float, kLookAheadCorners * 3> corners{};
    std::array<unsigned char, kLookAheadCorners> flags{};
    std::array<dtPolyRef, kLookAheadCorners> refs{};
    const int n =
        state_->corridor.findCorners(corners.data(), flags.data(), refs.data(), kLookAheadCorners,
                                     mesh.data()->query.get(), PathFilter(*mesh.data()));
    Vector3 from = ToVector(state_->corridor.getPos());
    float total = 0.0f;
    for (int i = 0; i < n; ++i) {
        const Vector3 c = ToVector(&corners[static_cast<std::size_t>(i) * 3]);
        total += Distance(from, c);
        from = c;
    }
    // Corners beyond the look-ahead: the rest of the way counted straight to the end.
    if (n == kLookAheadCorners &&
        (flags[static_cast<std::size_t>(n - 1)] & DT_STRAIGHTPATH_END) == 0) {
        total += Distance(from, state_->target);
    }
    remaining_ = total;
}

void NavMeshAgent::Step(NavMesh& mesh, float dt) {
    NavMeshData* data = mesh.data();
    if (data == nullptr) return;
    Transform& t = transform();
    // Placed on the mesh at the first step after a bake, and again after a direct move.
    if (!state_->placed || Distance(t.position(), lastWritten_) > 1e-4f) {
        const bool hadPath = hasPath_;
        // A copy, because SetDestination takes a reference and overwrites state_->target before
        // its last use of the argument.
        const Vector3 goal = state_->target;
        if (!Sync(mesh)) {
            // hasPath_ stays set, so the path is planned again once a later step finds the mesh
            // near the agent.
            state_->placed = false;
            return;
        }
        // Placing has reset the corridor, so the old path is gone even if planning again fails.
        hasPath_ = false;
        if (hadPath) SetDestination(goal);
    }
    // A gate opened or shut since the path was planned: plan again, for the destination
    // asked for (a gate that opens may let the agent all the way there).
    if (hasPath_ && state_->revision != mesh.revision()) {
        const Vector3 wanted = state_->requested;
        // On failure the new count is taken anyway; otherwise the same failing search would run at
        // every step.
        if (!SetDestination(wanted)) state_->revision = mesh.revision();
    }

    dtPathCorridor& corridor = state_->corridor;
    const Vector3 pos = ToVector(corridor.getPos());
    // The corridor changes only by the calls that clear the flag, and by the move below.
    if (!cornersFresh_) RefreshCorners(mesh);

    // 1. Desired velocity: towards the next corner at top speed, braking before the end.
    Vector3 desired{0.0f};
    // When stopped or arrived, desired stays zero, so the acceleration step below also does the
    // braking.
    if (hasPath_ && !stopped_ && remaining_ > stoppingDistance + kArrived) {
        std::array<float, kSteerCorners * 3> corners{};
        std::array<unsigned char, kSteerCorners> flags{};
        std::array<dtPolyRef, kSteerCorners> refs{};
        if (corridor.findCorners(corners.data(), flags.data(), refs.data(), kSteerCorners,
                                 data->query.get(), PathFilter(*data)) > 0) {
            Vector3 dir = ToVector(corners.data()) - pos;
            // Steering is horizontal only; the height comes from the mesh when the corridor moves.
            dir.y = 0.0f;
            dir = Normalized(dir);
            float wanted = speed;
            const float left = remaining_ - stoppingDistance;
            // The speed from which the agent can still stop in the distance left, v = sqrt(2 * a *
            // d): at 8 m/s² with 0.25 m left that is 2 m/s. From the default 3.5 m/s, braking
            // starts about 0.77 m out.
            if (autoBraking) wanted = std::min(wanted, std::sqrt(2.0f * acceleration * left));
            // Never step past the stopping point in one frame.
            wanted = std::min(wanted, left / dt);
            desired = dir * wanted;
        }
    }

    // 2. Accelerate towards it, then move along the surface (the corridor keeps it on the mesh).
    velocity_ = MoveTowards(velocity_, desired, acceleration * dt);
    if (SqrMagnitude(velocity_) > 0.0f) {
        const Vector3 wantedPos = pos + velocity_ * dt;
        // The move is held to the mesh, so the agent may end short of wantedPos or beside it; the
        // real displacement is read back below.
        if (corridor.movePosition(Ptr(wantedPos), data->query.get(), PathFilter(*data))) {
            const Vector3 moved = ToVector(corridor.getPos());
            Vector3 actual = (moved - pos) / dt;
            actual.y = 0.0f;
            // Sliding along a wall keeps the speed along it; a dead stop clears it.
            if (SqrMagnitude(actual) < SqrMagnitude(velocity_)) velocity_ = actual;
        }
        RefreshCorners(mesh);
    }

    // Written even when standing still, so a newly placed agent is put on the surface and the next
    // step does not take its position for an outside move.
    lastWritten_ = ToVector(corridor.getPos()) + Vector3(0.0f, baseOffset, 0.0f);
    t.SetPosition(lastWritten_);

    // 3. Turn towards the way it goes.
    if (updateRotation) {
        Vector3 heading = velocity_;
        heading.y = 0.0f;
        // Below 1 cm/s the direction is too unsteady to turn by, so the object keeps its rotation.
        if (SqrMagnitude(heading) > 1e-4f) {
            t.SetRotation(RotateTowards(t.rotation(), LookRotation(heading), angularSpeed * dt));
        }
    }
}

}  // namespace engine
