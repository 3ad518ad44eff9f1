#pragma once
// The house benchmark's data: the description (settings of the run, the bodies, the agent and
// the navmesh bake) and the resolved layout (every box, body start and patrol point).

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/nav/NavMesh.h"

namespace engine {
class Scene;
class SceneObject;
}  // namespace engine

namespace house_bench {

struct Box {
    std::string kind;  // "floor", "wall" or "furniture"
    engine::Vector3 center;
    engine::Vector3 size;
};

struct Body {
    bool sphere = false;
    engine::Vector3 start;
};

struct HouseData {
    // run
    int frames = 0;
    int fixedFps = 0;
    int physicsHz = 0;
    // bodies
    float mass = 0.0f;
    float boxSize = 0.0f;
    float sphereRadius = 0.0f;
    float throwEvery = 0.0f;   // seconds of game time between throws
    float throwSpeedH = 0.0f;  // metres per second, horizontal
    float throwSpeedUp = 0.0f;
    // agent
    float agentSpeed = 0.0f;
    float arriveRadius = 0.0f;
    int idleNodes = 0;
    engine::NavMeshBuildSettings nav;

    std::vector<Box> boxes;
    std::vector<Body> bodies;
    std::vector<engine::Vector3> patrol;  // on the floor (y = 0)
};

// Reads both files; on failure returns nothing and says which file and what is wrong.
std::optional<HouseData> Load(const std::string& descriptionPath, const std::string& resolvedPath,
                              std::string& error);

// The folder the data files were copied into at build time.
std::string DefaultDataDir();

// Adds the floor and the static boxes to `scene`, each an object of its own at its centre with
// a static BoxCollider and a navmesh source taking its box (the floor walkable, the rest
// obstacles). Returns the objects in the order of the boxes.
std::vector<engine::SceneObject*> AddHouse(engine::Scene& scene, const HouseData& house);

}  // namespace house_bench
