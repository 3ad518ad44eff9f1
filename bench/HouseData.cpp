/*
 * Turns two JSON files into one checked set of benchmark inputs and builds the static boxes of a
 * house from it. The description file gives the run length, rates, body, agent and navmesh
 * numbers; the resolved file gives the placed boxes, the bodies and the patrol points. Loading
 * stops at the first problem, puts a message in the caller's string and returns nothing, so a
 * caller never gets half-filled data. The boxes then become scene objects that carry both a
 * collider and a navmesh source.
 */
#include "HouseData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <utility>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"

namespace house_bench {

namespace {

using nlohmann::json;

std::optional<json> ReadJson(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be opened";
        return std::nullopt;
    }
    // The `false` turns parse exceptions off: bad text comes back as a discarded value, which the
    // next check turns into a message with the path.
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    return doc;
}

// Needs at least three numbers; `at` and `get` throw on a short array or a wrong type, and Load
// catches that. Further elements are ignored.
engine::Vector3 Vec3(const json& a) {
    return {a.at(0).get<float>(), a.at(1).get<float>(), a.at(2).get<float>()};
}

}  // namespace

std::string DefaultDataDir() {
    return MC_BENCH_DATA_DIR;
}

std::optional<HouseData> Load(const std::string& descriptionPath, const std::string& resolvedPath,
                              std::string& error) {
    const auto description = ReadJson(descriptionPath, error);
    if (!description) return std::nullopt;
    const auto resolved = ReadJson(resolvedPath, error);
    if (!resolved) return std::nullopt;

    HouseData h;
    // Where the reading is, for the message when a value is missing or of the wrong kind.
    std::string reading = descriptionPath;
    std::string place = "run";
    try {
        const json& d = *description;
        // A fractional number is cut to an integer here, not refused: 60.5 would be read as 60.
        h.frames = d.at("run").at("frames").get<int>();
        h.fixedFps = d.at("run").at("fixed_fps").get<int>();
        h.physicsHz = d.at("run").at("physics_hz").get<int>();
        // Every number of the description, by its section and key.
        const std::pair<const char*, float*> bodies[] = {{"mass", &h.mass},
                                                         {"box_size", &h.boxSize},
                                                         {"sphere_radius", &h.sphereRadius},
                                                         {"throw_every_s", &h.throwEvery},
                                                         {"throw_speed_h", &h.throwSpeedH},
                                                         {"throw_speed_up", &h.throwSpeedUp}};
        for (const auto& [key, field] : bodies) {
            // Set before the read, so that a missing mass is reported as "bodies.mass".
            place = std::string("bodies.") + key;
            *field = d.at("bodies").at(key).get<float>();
        }
        place = "agent";
        h.agentSpeed = d.at("agent").at("speed").get<float>();
        h.arriveRadius = d.at("agent").at("arrive_radius").get<float>();
        place = "idle_nodes";
        h.idleNodes = d.at("idle_nodes").get<int>();
        const std::pair<const char*, float*> navmesh[] = {
            {"cell_size", &h.nav.cellSize},
            {"cell_height", &h.nav.cellHeight},
            {"agent_height", &h.nav.agentHeight},
            {"agent_radius", &h.nav.agentRadius},
            {"agent_max_climb", &h.nav.agentMaxClimb},
            {"agent_max_slope", &h.nav.agentMaxSlope},
            {"region_min_size", &h.nav.regionMinSize},
            {"region_merge_size", &h.nav.regionMergeSize},
            {"edge_max_length", &h.nav.edgeMaxLength},
            {"edge_max_error", &h.nav.edgeMaxError},
            {"detail_sample_distance", &h.nav.detailSampleDistance},
            {"detail_sample_max_error", &h.nav.detailSampleMaxError}};
        for (const auto& [key, field] : navmesh) {
            place = std::string("navmesh.") + key;
            *field = d.at("navmesh").at(key).get<float>();
        }
        place = "navmesh.verts_per_poly";
        // Read apart from the table above, which holds pointers to floats only.
        h.nav.vertsPerPoly = d.at("navmesh").at("verts_per_poly").get<int>();

        reading = resolvedPath;
        const json& r = *resolved;
        place = "boxes";
        for (const json& box : r.at("boxes")) {
            h.boxes.push_back(
                {box.at("kind").get<std::string>(), Vec3(box.at("center")), Vec3(box.at("size"))});
        }
        place = "bodies";
        for (const json& body : r.at("bodies")) {
            const std::string shape = body.at("shape").get<std::string>();
            // An unknown shape is still a valid string, so JSON access would not throw; it has to
            // be refused here, or it would be stored as a box.
            if (shape != "box" && shape != "sphere") {
                error = resolvedPath + ": body shape \"" + shape + "\" is neither box nor sphere";
                return std::nullopt;
            }
            h.bodies.push_back({shape == "sphere", Vec3(body.at("pos"))});
        }
        place = "patrol";
        for (const json& p : r.at("patrol")) {
            // A patrol point has two numbers, x and z, and lies at height 0: [3, -2] becomes (3,
            // 0, -2).
            h.patrol.emplace_back(p.at(0).get<float>(), 0.0f, p.at(1).get<float>());
        }
    } catch (const json::exception& e) {
        // `reading` and `place` still hold what was being read when the exception left the block,
        // and e.what() adds the library's detail.
        error = reading + ": " + place + " is missing or of the wrong kind (" + e.what() + ")";
        return std::nullopt;
    }
    const std::string bad = h.nav.Validate();
    if (!bad.empty()) {
        error = descriptionPath + ": navmesh " + bad;
        return std::nullopt;
    }
    // These can be well-formed JSON and still be unusable, so they are checked after reading.
    // Empty lists of boxes or bodies are accepted; an empty patrol is not.
    if (h.frames <= 0 || h.fixedFps <= 0 || h.physicsHz <= 0 || h.patrol.empty() ||
        h.throwEvery <= 0.0f) {
        error = descriptionPath + ": frames, rates, throw period and patrol must be positive";
        return std::nullopt;
    }
    return h;
}

// Returns one pointer per box, in the order of `house.boxes`; the objects themselves are created
// by the scene.
std::vector<engine::SceneObject*> AddHouse(engine::Scene& scene, const HouseData& house) {
    std::vector<engine::SceneObject*> objects;
    for (const Box& box : house.boxes) {
        auto& o = scene.CreateObject(box.kind);
        objects.push_back(&o);
        o.transform().SetPosition(box.center);
        o.AddComponent<engine::BoxCollider>().size = box.size;
        auto& source = o.AddComponent<engine::NavMeshSource>();
        // Only the exact kind "floor" can be walked on; every other kind becomes an obstacle.
        source.kind = box.kind == "floor" ? engine::NavMeshSourceKind::Walkable
                                          : engine::NavMeshSourceKind::Obstacle;
    }
    return objects;
}

}  // namespace house_bench
