#pragma once
// Small scenes for the navigation tests: a floor and box obstacles, baked with the house's
// settings.

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshSource.h"

namespace nav_test {

// A floor whose top is at y = 0, `sizeX` by `sizeZ` metres, centred on `centre`.
inline engine::SceneObject& Floor(engine::Scene& s, float sizeX, float sizeZ,
                                  engine::Vector3 centre = {0.0f, 0.0f, 0.0f}) {
    auto& o = s.CreateObject("Floor");
    o.transform().SetPosition(centre + engine::Vector3(0.0f, -0.1f, 0.0f));
    auto& src = o.AddComponent<engine::NavMeshSource>();
    src.size = {sizeX, 0.2f, sizeZ};
    return o;
}

// An obstacle standing on the floor.
inline engine::SceneObject& Block(engine::Scene& s, engine::Vector3 footCentre,
                                  engine::Vector3 size) {
    auto& o = s.CreateObject("Block");
    o.transform().SetPosition(footCentre + engine::Vector3(0.0f, size.y * 0.5f, 0.0f));
    auto& src = o.AddComponent<engine::NavMeshSource>();
    src.kind = engine::NavMeshSourceKind::Obstacle;
    src.size = size;
    return o;
}

}  // namespace nav_test
