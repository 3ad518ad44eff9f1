/*
 * Stores a gate's open state and passes real changes to the scene's NavMesh once a bake assigned
 * an area.
 */
#include "platform/nav/NavMeshGate.h"

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMesh.h"

namespace engine {

void NavMeshGate::SetOpen(bool open) {
    if (open == open_) return;
    open_ = open;
    if (area_ == 0) return;
    if (NavMesh* mesh = sceneObject().scene().GetSystem<NavMesh>()) mesh->ApplyGate(*this);
}

}  // namespace engine
