#pragma once
// NavMeshGate: a box of floor, such as a doorway, that agents may be let through or kept out
// of without baking again. The bake gives the walkable floor inside the box its own polygons;
// while the gate is shut those polygons are off the paths of agents that keep to gates
// (NavMeshAgent::keepsToGates): they go round another way, or up to the gate to wait there.
// Other agents and the mesh's own queries (SamplePosition, CalculatePath) walk through shut
// gates as through open ones, unless the gate blocks everyone. Agents plan again whenever a
// gate opens or shuts.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class NavMeshGate : public Component {
public:
    Vector3 center{0.0f};  // box centre in the object's space, metres
    Vector3 size{1.0f};    // box edge lengths in the object's space (scaled by the transform)
    // Shut, keeps every agent and every path query out, not only agents that keep to gates:
    // for floor that something solid stands on meanwhile (a door swung open).
    bool blocksEveryone = false;

    bool open() const { return open_; }
    // Takes effect at once on the baked mesh of this object's scene (and is kept for the
    // next bake). Open by default.
    void SetOpen(bool open);

    // Set by the bake: the area of the mesh this gate owns (0 when it took no part in it).
    int area() const { return area_; }
    void SetArea(int area) { area_ = area; }

private:
    bool open_ = true;
    int area_ = 0;
};

}  // namespace engine
