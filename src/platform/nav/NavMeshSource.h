#pragma once
// NavMeshSource: marks an object's box as geometry for the navigation mesh bake. A walkable
// source offers its upward faces (within the agent's slope) as floor; an obstacle blocks the
// space it fills, its top included, so agents walk round furniture, never over it.
//
// The box is the object's enabled BoxCollider when it has one and `useCollider` is set, so a
// piece of furniture is authored once; otherwise it is `center` and `size` below.

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace engine {

class BoxCollider;

enum class NavMeshSourceKind { Walkable, Obstacle };

class NavMeshSource : public Component {
public:
    NavMeshSourceKind kind = NavMeshSourceKind::Walkable;
    Vector3 center{0.0f};     // box centre in the object's space, metres
    Vector3 size{1.0f};       // box edge lengths in the object's space (scaled by the transform)
    bool useCollider = true;  // take the box from the object's BoxCollider if it has one

    // The box the bake uses, in the object's space.
    Vector3 boxCenter() const;
    Vector3 boxSize() const;

private:
    const BoxCollider* sourceCollider() const;
};

}  // namespace engine
