#include "content/HouseBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/core/Log.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"

using namespace engine;

namespace content {

namespace {

constexpr float kFloorThickness = 0.1f;
constexpr float kDoorHeight = 2.05f;
constexpr float kDoorThickness = 0.05f;
constexpr float kCeilingThickness = 0.1f;
const Vector4 kFrameColour{0.96f, 0.95f, 0.92f, 1.0f};
const Vector4 kCeilingColour{0.98f, 0.97f, 0.95f, 1.0f};
// The file of the house's furniture and props; a layout model ending in ".glb" is a file of
// its own (the toddler, the baby).
constexpr const char* kPropsFile = "house_props.glb";
constexpr float kDoorwayDepth = 0.4f;     // metres of floor a door's gate adds to its wall's depth
constexpr float kSwingClearance = 0.25f;  // metres kept clear round an open leaf

Vector4 ToColour(const Colour& c) {
    return {c.r, c.g, c.b, 1.0f};
}

MeshShape ToMesh(Shape shape) {
    switch (shape) {
        case Shape::Box:
            return MeshShape::Box;
        case Shape::Sphere:
            return MeshShape::Sphere;
        case Shape::Cylinder:
            return MeshShape::Cylinder;
        case Shape::Capsule:
            return MeshShape::Capsule;
    }
    return MeshShape::Box;
}

// A box with a collider, an optional navigation role and a picture.
SceneObject& SolidBox(Scene& scene, Transform& parent, const std::string& name, Vector3 centre,
                      float yaw, Vector3 size, Vector4 colour, std::optional<NavMeshSourceKind> nav,
                      SurfacePattern pattern = SurfacePattern::None) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.transform().SetPositionAndRotation(centre, Euler(0.0f, yaw, 0.0f));
    o.AddComponent<BoxCollider>().size = size;
    if (nav) {
        auto& source = o.AddComponent<NavMeshSource>();
        source.kind = *nav;
        source.size = size;
    }
    auto& picture = o.AddComponent<MeshRenderer>(MeshShape::Box, colour);
    picture.size = size;
    picture.pattern = pattern;
    return o;
}

// The picture of a layout object that has a model: fitted onto its box.
void AddModel(SceneObject& o, const LayoutObject& layout) {
    auto& picture = o.AddComponent<ModelRenderer>();
    if (layout.model.ends_with(".glb")) {
        picture.model = layout.model;
        picture.clip = "Idle";
    } else {
        picture.model = kPropsFile;
        picture.mesh = layout.model;
    }
    picture.fitBox = layout.size;
    picture.yaw = layout.modelYaw;
    if (layout.modelTint) picture.tint = ToColour(layout.colour);
}

Collider& AddCollider(SceneObject& o, const LayoutObject& layout) {
    const Vector3 s = layout.size;
    if (layout.shape == Shape::Sphere) {
        auto& c = o.AddComponent<SphereCollider>();
        c.radius = std::max({s.x, s.y, s.z}) * 0.5f;
        return c;
    }
    if (layout.shape == Shape::Capsule) {
        auto& c = o.AddComponent<CapsuleCollider>();
        c.radius = std::max(s.x, s.z) * 0.5f;
        c.height = std::max(s.y, c.radius * 2.0f);
        return c;
    }
    // Boxes, and cylinders as their box: close enough for vases and plates.
    auto& c = o.AddComponent<BoxCollider>();
    c.size = s;
    return c;
}

void BuildWall(Scene& scene, Transform& parent, const HouseLayout& layout, const Wall& wall,
               int index, bool gatedDoors, BuiltHouse& built) {
    const Vector2 along = (wall.to - wall.from) / wall.length();
    // Yaw that turns local +x onto the wall's direction (yaw 90 turns +z onto +x).
    const float yaw = std::atan2(-along.y, along.x) * kRad2Deg;
    const float h = layout.wallHeight;
    const float t = layout.wallThickness;
    auto at = [&](float distance, float y) {
        const Vector2 p = wall.from + along * distance;
        return Vector3(p.x, y, p.y);
    };
    // Which room colours the wall: the first whose floor holds a point just off its middle.
    Vector4 colour{0.95f, 0.92f, 0.86f, 1.0f};
    const Vector2 middle = (wall.from + wall.to) * 0.5f + Vector2(-along.y, along.x) * 0.3f;
    for (const Room& room : layout.rooms) {
        if (middle.x >= room.min.x && middle.x <= room.max.x && middle.y >= room.min.y &&
            middle.y <= room.max.y) {
            colour = ToColour(room.wall);
            break;
        }
    }
    const std::string name = "Wall " + std::to_string(index);
    float start = 0.0f;
    int piece = 0;
    auto segment = [&](float from, float to) {
        if (to - from < 0.01f) return;
        SolidBox(scene, parent, name + "." + std::to_string(piece++), at((from + to) / 2, h / 2),
                 yaw, {to - from, h, t}, colour, NavMeshSourceKind::Obstacle,
                 SurfacePattern::Wallpaper);
    };
    for (const Doorway& d : wall.doorways) {
        const float gapStart = d.at - d.width / 2;
        const float gapEnd = d.at + d.width / 2;
        segment(start, gapStart);
        // The lintel over the gap is above every head: no navigation source.
        SolidBox(scene, parent, name + " lintel", at(d.at, (kDoorHeight + h) / 2), yaw,
                 {d.width, h - kDoorHeight, t}, colour, std::nullopt, SurfacePattern::Wallpaper);
        // A painted frame round the doorway (drawn only: the wall's pieces do the colliding).
        for (const float side : {-1.0f, 1.0f}) {
            SceneObject& post = scene.CreateObject(name + " frame", &parent);
            post.transform().SetPositionAndRotation(
                at(d.at + side * (d.width / 2 + 0.03f), kDoorHeight / 2), Euler(0.0f, yaw, 0.0f));
            post.AddComponent<MeshRenderer>(MeshShape::Box, kFrameColour).size = {
                0.07f, kDoorHeight, t + 0.04f};
        }
        SceneObject& head = scene.CreateObject(name + " frame", &parent);
        head.transform().SetPositionAndRotation(at(d.at, kDoorHeight + 0.035f),
                                                Euler(0.0f, yaw, 0.0f));
        head.AddComponent<MeshRenderer>(MeshShape::Box, kFrameColour).size = {d.width + 0.13f,
                                                                              0.07f, t + 0.04f};
        start = gapEnd;
        if (d.door.empty()) continue;

        // The hinge stands at one edge of the gap; the leaf reaches across to the other.
        const float hingeAt = d.hingeSide < 0 ? gapStart : gapEnd;
        SceneObject& hinge = scene.CreateObject(d.door + " hinge", &parent);
        hinge.transform().SetPositionAndRotation(at(hingeAt, 0.0f), Euler(0.0f, yaw, 0.0f));
        SceneObject& leaf = scene.CreateObject(d.door, &hinge.transform());
        leaf.SetTag("Door");
        const float leafWidth = d.width - 0.04f;
        leaf.transform().SetLocalPosition(
            {-d.hingeSide * (leafWidth / 2 + 0.02f), kDoorHeight / 2, 0.0f});
        leaf.AddComponent<BoxCollider>().size = {leafWidth, kDoorHeight, kDoorThickness};
        auto& picture = leaf.AddComponent<ModelRenderer>();
        picture.model = kPropsFile;
        picture.mesh = "door";
        picture.fitBox = Vector3{leafWidth, kDoorHeight, kDoorThickness};
        picture.tint = ToColour(layout.doorColour) * Vector4(1.45f, 1.45f, 1.45f, 1.0f);
        BuiltDoor& door = built.doors.emplace_back();
        door.hinge = Ref<SceneObject>(&hinge);
        door.leaf = Ref<SceneObject>(&leaf);
        if (!gatedDoors) continue;
        // The doorway's floor, a little deeper than the wall, as a gate of the navigation mesh:
        // the door's behaviour shuts it with the door, so that walkers go round or wait.
        SceneObject& way = scene.CreateObject(d.door + " way", &parent);
        way.transform().SetPositionAndRotation(at(d.at, 0.0f), Euler(0.0f, yaw, 0.0f));
        auto& gate = way.AddComponent<NavMeshGate>();
        door.gate = Ref<NavMeshGate>(&gate);
        gate.center = {0.0f, kDoorHeight / 2, 0.0f};
        gate.size = {d.width, kDoorHeight, t + kDoorwayDepth};
        // Where the leaf stands once swung open, a walker's width clear all round: off every
        // path while the door is open, so nobody walks into it.
        const float openYaw = yaw + kDoorOpenAngle;
        const Vector3 leafCentre = leaf.transform().localPosition();
        SceneObject& swung = scene.CreateObject(d.door + " swing", &parent);
        swung.transform().SetPositionAndRotation(
            at(hingeAt, 0.0f) + Euler(0.0f, openYaw, 0.0f) * Vector3(leafCentre.x, 0.0f, 0.0f),
            Euler(0.0f, openYaw, 0.0f));
        auto& swing = swung.AddComponent<NavMeshGate>();
        door.swing = Ref<NavMeshGate>(&swing);
        swing.blocksEveryone = true;
        swing.center = {0.0f, kDoorHeight / 2, 0.0f};
        swing.size = {leafWidth + 2.0f * kSwingClearance, kDoorHeight,
                      kDoorThickness + 2.0f * kSwingClearance};
    }
    segment(start, wall.length());
}

void BuildObject(Scene& scene, Transform& parent, const LayoutObject& layout, BuiltHouse& built) {
    SceneObject& o = scene.CreateObject(layout.name, &parent);
    o.SetTag(layout.tag);
    o.transform().SetPositionAndRotation(CentreOf(layout), Euler(0.0f, layout.yaw, 0.0f));
    built.objects[layout.name] = Ref<SceneObject>(&o);

    const bool drawn = layout.kind != ObjectKind::Trigger;
    if (drawn && !layout.model.empty()) {
        AddModel(o, layout);
    } else if (drawn) {
        auto& picture = o.AddComponent<MeshRenderer>(ToMesh(layout.shape), ToColour(layout.colour));
        picture.size = layout.size;
    }
    switch (layout.kind) {
        case ObjectKind::Furniture:
        case ObjectKind::HidingBox: {
            AddCollider(o, layout);
            auto& source = o.AddComponent<NavMeshSource>();
            source.kind = NavMeshSourceKind::Obstacle;
            source.size = layout.size;
            break;
        }
        case ObjectKind::Breakable:
        case ObjectKind::Pickable: {
            AddCollider(o, layout);
            auto& body = o.AddComponent<Rigidbody>();
            body.mass = layout.mass;
            break;
        }
        case ObjectKind::Tearable:
            AddCollider(o, layout);
            break;
        case ObjectKind::Trigger:
            AddCollider(o, layout).isTrigger = true;
            break;
        case ObjectKind::Character:
        case ObjectKind::Marker:
            break;
    }
}

}  // namespace

Vector3 CentreOf(const LayoutObject& object) {
    return object.position + Vector3(0.0f, object.size.y / 2, 0.0f);
}

SceneObject* BuiltHouse::Object(const std::string& name) const {
    const auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second.get();
}

std::vector<SceneObject*> BuiltHouse::WithRole(const HouseLayout& layout,
                                               const std::string& role) const {
    std::vector<SceneObject*> out;
    for (const LayoutObject* o : layout.WithRole(role)) {
        if (SceneObject* made = Object(o->name)) out.push_back(made);
    }
    return out;
}

BuiltHouse BuildHouse(Scene& scene, const HouseLayout& layout, const HouseNavSettings& nav) {
    BuiltHouse built;
    SceneObject& root = scene.CreateObject("House");
    built.root = Ref<SceneObject>(&root);
    Transform& parent = root.transform();

    for (const Room& room : layout.rooms) {
        const Vector2 size = room.max - room.min;
        const Vector2 middle = (room.min + room.max) * 0.5f;
        const SurfacePattern pattern = room.floorPattern == "wood"    ? SurfacePattern::WoodFloor
                                       : room.floorPattern == "tiles" ? SurfacePattern::Tiles
                                                                      : SurfacePattern::None;
        SceneObject& floor = SolidBox(scene, parent, "Floor: " + room.name,
                                      {middle.x, -kFloorThickness / 2, middle.y}, 0.0f,
                                      {size.x, kFloorThickness, size.y}, ToColour(room.floor),
                                      NavMeshSourceKind::Walkable, pattern);
        floor.SetTag("Ground");
        // Nothing lies under a floor for it to shade.
        if (auto* picture = floor.GetComponent<MeshRenderer>()) picture->castsShadow = false;
        built.floors.emplace_back(&floor);
        // The ceiling is only seen: nothing reaches it, and the daylight comes in under it.
        SceneObject& ceiling = scene.CreateObject("Ceiling: " + room.name, &parent);
        ceiling.transform().SetPosition(
            {middle.x, layout.wallHeight + kCeilingThickness / 2, middle.y});
        auto& above = ceiling.AddComponent<MeshRenderer>(MeshShape::Box, kCeilingColour);
        above.size = {size.x, kCeilingThickness, size.y};
        above.castsShadow = false;
    }
    for (std::size_t i = 0; i < layout.walls.size(); ++i) {
        BuildWall(scene, parent, layout, layout.walls[i], static_cast<int>(i), nav.gatedDoors,
                  built);
    }
    for (const LayoutObject& object : layout.objects) BuildObject(scene, parent, object, built);

    NavMeshBuildSettings settings;
    settings.agentRadius = nav.agentRadius;
    settings.agentHeight = nav.agentHeight;
    settings.agentMaxClimb = nav.agentMaxClimb;
    const auto bakeBegan = std::chrono::steady_clock::now();
    if (!scene.GetOrAddSystem<NavMesh>().Bake(settings)) {
        Log::Error("The house's navigation mesh could not be baked");
    } else {
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - bakeBegan)
                .count();
        char text[96];
        std::snprintf(text, sizeof text, "house navigation mesh baked in %.1f ms", ms);
        Log::Debug(text);
    }
    return built;
}

std::vector<std::vector<Ref<SceneObject>>> BuildLevelObjects(Scene& scene,
                                                             const HouseLayout& layout,
                                                             BuiltHouse& house) {
    std::vector<std::vector<Ref<SceneObject>>> levels;
    if (layout.levels.empty()) return levels;
    SceneObject* root = house.root.get();
    if (root == nullptr) root = &scene.CreateObject("House");
    for (std::size_t n = 0; n < layout.levels.size(); ++n) {
        SceneObject& group =
            scene.CreateObject("Level " + std::to_string(n + 1) + " objects", &root->transform());
        std::vector<Ref<SceneObject>>& own = levels.emplace_back();
        for (const LayoutObject& object : layout.levels[n].objects) {
            BuildObject(scene, group.transform(), object, house);
            own.push_back(house.objects[object.name]);
        }
    }
    return levels;
}

}  // namespace content
