#pragma once
// Builds the house of a layout into a scene: floors tagged "Ground", walls with doorways and
// lintels, doors on hinges, furniture and props with their colliders, bodies and pictures,
// trigger volumes, and the navigation sources. Game behaviours are added by the scene
// builders; this only makes the physical house and hands back what they need to find.

#include <map>
#include <string>
#include <vector>

#include "content/HouseLayout.h"
#include "platform/core/Engine.h"
#include "platform/render/RoomVisibility.h"

namespace engine {
class NavMeshGate;
}

namespace content {

struct BuiltDoor {
    engine::Ref<engine::SceneObject> hinge;  // turns about y; the leaf hangs under it
    engine::Ref<engine::SceneObject> leaf;   // tagged "Door", carries the collider
    engine::Ref<engine::NavMeshGate> gate;   // the doorway's floor; open until a door shuts it
    // The floor the leaf stands on once swung open (by kDoorOpenAngle); blocks everyone when
    // shut, open until a door that swings open shuts it.
    engine::Ref<engine::NavMeshGate> swing;
};

struct BuiltHouse {
    engine::Ref<engine::SceneObject> root;
    std::vector<BuiltDoor> doors;
    std::map<std::string, engine::Ref<engine::SceneObject>> objects;  // layout objects by name
    std::vector<engine::Ref<engine::SceneObject>> floors;

    engine::SceneObject* Object(const std::string& name) const;
    std::vector<engine::SceneObject*> WithRole(const HouseLayout& layout,
                                               const std::string& role) const;
};

// How far a door of the house swings open, degrees about its hinge's vertical axis.
inline constexpr float kDoorOpenAngle = 90.0f;

// Agent settings of the house's navigation mesh (Granny is the widest walker).
struct HouseNavSettings {
    float agentRadius = 0.3f;
    float agentHeight = 1.7f;
    float agentMaxClimb = 0.25f;
    // Doorways and the floor of swung-open leaves as gates of the mesh, for a scene whose
    // doors switch them (BuiltDoor::gate, BuiltDoor::swing); without, both stay empty.
    bool gatedDoors = false;
};

// Builds the house and bakes its navigation mesh. Returns the handles of what it made.
BuiltHouse BuildHouse(engine::Scene& scene, const HouseLayout& layout,
                      const HouseNavSettings& nav = {});

// Builds the story levels' own objects into the built house (found by name like the rest) and
// hands back level n's objects as entry n-1. They are built as they stand; the level manager
// decides which level shows. Call after BuildHouse: they take no part in its navigation mesh.
std::vector<std::vector<engine::Ref<engine::SceneObject>>> BuildLevelObjects(
    engine::Scene& scene, const HouseLayout& layout, BuiltHouse& house);

// Builds again, where the layout puts them, those of level `level`'s own objects (1-based)
// that are gone, broken in an earlier play of the level; hands back all of the level's objects.
std::vector<engine::Ref<engine::SceneObject>> RestockLevel(engine::Scene& scene,
                                                           const HouseLayout& layout,
                                                           BuiltHouse& house, std::size_t level);

// The rooms of the layout as cells (from under their floors to over their ceilings, in the
// layout's order) and its doorways and windows as portals, for the renderer's RoomCells.
engine::CellLayout HouseCells(const HouseLayout& layout);

// The world pose of a layout object's centre (its base position raised by half its height).
engine::Vector3 CentreOf(const LayoutObject& object);

}  // namespace content
