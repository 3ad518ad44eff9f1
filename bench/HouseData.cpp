#include "HouseData.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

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
    json doc = json::parse(in, nullptr, false);
    if (doc.is_discarded()) {
        error = path + ": not valid JSON";
        return std::nullopt;
    }
    return doc;
}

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
    std::string reading = descriptionPath;
    try {
        const json& d = *description;
        h.frames = d.at("run").at("frames").get<int>();
        h.fixedFps = d.at("run").at("fixed_fps").get<int>();
        h.physicsHz = d.at("run").at("physics_hz").get<int>();
        const json& b = d.at("bodies");
        h.mass = b.at("mass").get<float>();
        h.boxSize = b.at("box_size").get<float>();
        h.sphereRadius = b.at("sphere_radius").get<float>();
        h.throwEvery = b.at("throw_every_s").get<float>();
        h.throwSpeedH = b.at("throw_speed_h").get<float>();
        h.throwSpeedUp = b.at("throw_speed_up").get<float>();
        h.agentSpeed = d.at("agent").at("speed").get<float>();
        h.arriveRadius = d.at("agent").at("arrive_radius").get<float>();
        h.idleNodes = d.at("idle_nodes").get<int>();
        const json& n = d.at("navmesh");
        h.nav.cellSize = n.at("cell_size").get<float>();
        h.nav.cellHeight = n.at("cell_height").get<float>();
        h.nav.agentHeight = n.at("agent_height").get<float>();
        h.nav.agentRadius = n.at("agent_radius").get<float>();
        h.nav.agentMaxClimb = n.at("agent_max_climb").get<float>();
        h.nav.agentMaxSlope = n.at("agent_max_slope").get<float>();
        h.nav.regionMinSize = n.at("region_min_size").get<float>();
        h.nav.regionMergeSize = n.at("region_merge_size").get<float>();
        h.nav.edgeMaxLength = n.at("edge_max_length").get<float>();
        h.nav.edgeMaxError = n.at("edge_max_error").get<float>();
        h.nav.vertsPerPoly = n.at("verts_per_poly").get<int>();
        h.nav.detailSampleDistance = n.at("detail_sample_distance").get<float>();
        h.nav.detailSampleMaxError = n.at("detail_sample_max_error").get<float>();

        reading = resolvedPath;
        const json& r = *resolved;
        for (const json& box : r.at("boxes")) {
            h.boxes.push_back(
                {box.at("kind").get<std::string>(), Vec3(box.at("center")), Vec3(box.at("size"))});
        }
        for (const json& body : r.at("bodies")) {
            const std::string shape = body.at("shape").get<std::string>();
            if (shape != "box" && shape != "sphere") {
                error = resolvedPath + ": body shape \"" + shape + "\" is neither box nor sphere";
                return std::nullopt;
            }
            h.bodies.push_back({shape == "sphere", Vec3(body.at("pos"))});
        }
        for (const json& p : r.at("patrol")) {
            h.patrol.emplace_back(p.at(0).get<float>(), 0.0f, p.at(1).get<float>());
        }
    } catch (const json::exception& e) {
        error = reading + ": " + e.what();
        return std::nullopt;
    }
    const std::string bad = h.nav.Validate();
    if (!bad.empty()) {
        error = descriptionPath + ": navmesh " + bad;
        return std::nullopt;
    }
    if (h.frames <= 0 || h.fixedFps <= 0 || h.physicsHz <= 0 || h.patrol.empty() ||
        h.throwEvery <= 0.0f) {
        error = descriptionPath + ": frames, rates, throw period and patrol must be positive";
        return std::nullopt;
    }
    return h;
}

void AddHouse(engine::Scene& scene, const HouseData& house) {
    for (const Box& box : house.boxes) {
        auto& o = scene.CreateObject(box.kind);
        o.transform().SetPosition(box.center);
        o.AddComponent<engine::BoxCollider>().size = box.size;
        auto& source = o.AddComponent<engine::NavMeshSource>();
        source.kind = box.kind == "floor" ? engine::NavMeshSourceKind::Walkable
                                          : engine::NavMeshSourceKind::Obstacle;
    }
}

}  // namespace house_bench
