#include "content/HouseBuilder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <tuple>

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
#include "platform/render/RoomVisibility.h"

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
// The windows and the garden's trees; the window mesh is made round a square opening of this
// side in metres, and is scaled onto each window.
constexpr const char* kWindowsFile = "house_windows.glb";
constexpr float kWindowModelOpening = 1.2f;
constexpr float kDaylightRaise = 0.003f;  // metres the daylight on a floor lies above it
constexpr float kLawnDepth = 0.2f;
constexpr float kLawnBeyondHedge = 12.0f;  // metres of lawn seen past the hedge
constexpr float kHedgeThickness = 0.9f;
constexpr float kHedgeHeight = 1.5f;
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

// A box with a collider and an optional navigation role, not drawn.
SceneObject& BlockingBox(Scene& scene, Transform& parent, const std::string& name, Vector3 centre,
                         float yaw, Vector3 size, std::optional<NavMeshSourceKind> nav) {
    SceneObject& o = scene.CreateObject(name, &parent);
    o.transform().SetPositionAndRotation(centre, Euler(0.0f, yaw, 0.0f));
    o.AddComponent<BoxCollider>().size = size;
    if (nav) {
        auto& source = o.AddComponent<NavMeshSource>();
        source.kind = *nav;
        source.size = size;
    }
    return o;
}

MeshRenderer& DrawBox(SceneObject& o, Vector3 size, Vector4 colour, SurfacePattern pattern) {
    auto& picture = o.AddComponent<MeshRenderer>(MeshShape::Box, colour);
    picture.size = size;
    picture.pattern = pattern;
    return picture;
}

// A box with a collider, an optional navigation role and a picture.
SceneObject& SolidBox(Scene& scene, Transform& parent, const std::string& name, Vector3 centre,
                      float yaw, Vector3 size, Vector4 colour, std::optional<NavMeshSourceKind> nav,
                      SurfacePattern pattern = SurfacePattern::None) {
    SceneObject& o = BlockingBox(scene, parent, name, centre, yaw, size, nav);
    DrawBox(o, size, colour, pattern);
    return o;
}

const Room* RoomAt(const HouseLayout& layout, Vector2 p) {
    for (const Room& room : layout.rooms) {
        if (p.x >= room.min.x && p.x <= room.max.x && p.y >= room.min.y && p.y <= room.max.y) {
            return &room;
        }
    }
    return nullptr;
}

SurfacePattern FloorPattern(const Room& room) {
    return room.floorPattern == "wood"    ? SurfacePattern::WoodFloor
           : room.floorPattern == "tiles" ? SurfacePattern::Tiles
                                          : SurfacePattern::None;
}

// A window of the layout in its wall: the frame, and the daylight it lets onto the floor of the
// room it opens from. `yaw` is the wall's turn (see BuildWall).
void BuildWindow(Scene& scene, Transform& parent, const HouseLayout& layout, const Wall& wall,
                 const WallWindow& w, float yaw, const std::string& name) {
    const Vector2 along = (wall.to - wall.from) / wall.length();
    const Vector2 middle = wall.from + along * w.at;
    // The frame's front faces the room: the side of the wall a room lies on.
    const Vector2 normal{-along.y, along.x};  // the wall's local +z, in (x, z)
    const Room* inside = RoomAt(layout, middle + normal * 0.5f);
    float facing = yaw;
    Vector2 inward = normal;
    if (inside == nullptr) {
        inside = RoomAt(layout, middle - normal * 0.5f);
        facing = yaw + 180.0f;
        inward = -normal;
    }
    SceneObject& frame = scene.CreateObject(name, &parent);
    frame.transform().SetPositionAndRotation({middle.x, w.sill, middle.y},
                                             Euler(0.0f, facing, 0.0f));
    frame.transform().SetLocalScale(
        {w.width / kWindowModelOpening, w.height / kWindowModelOpening, 1.0f});
    auto& picture = frame.AddComponent<ModelRenderer>();
    picture.model = kWindowsFile;
    picture.mesh = "window";
    picture.castsShadow = false;
    if (inside == nullptr) return;

    // Daylight on the floor below: the room's own floor, brighter, in two steps that widen and
    // fade away from the window. Only seen: nothing stands or bumps on it.
    const SurfacePattern pattern = FloorPattern(*inside);
    const float halfWall = layout.wallThickness / 2;
    for (const auto& [reach, widen, brighten, raise] :
         {std::tuple{1.5f, 0.5f, 1.1f, kDaylightRaise},
          std::tuple{0.9f, 0.15f, 1.22f, 2.0f * kDaylightRaise}}) {
        const Vector2 centre = middle + inward * (halfWall + reach / 2);
        SceneObject& light = scene.CreateObject(name + " daylight", &parent);
        light.transform().SetPositionAndRotation({centre.x, raise, centre.y},
                                                 Euler(0.0f, yaw, 0.0f));
        Vector4 colour = ToColour(inside->floor) * brighten;
        colour.a = 1.0f;
        DrawBox(light, {w.width + widen, 0.002f, reach}, colour, pattern).castsShadow = false;
    }
}

// The lawn and hedge round the house and its trees: only seen, through the windows.
void BuildGarden(Scene& scene, Transform& parent, const HouseLayout& layout, const Garden& garden) {
    if (layout.rooms.empty()) return;
    Vector2 lo = layout.rooms.front().min;
    Vector2 hi = layout.rooms.front().max;
    for (const Room& room : layout.rooms) {
        lo = glm::min(lo, room.min);
        hi = glm::max(hi, room.max);
    }
    SceneObject& root = scene.CreateObject("Garden", &parent);
    const Vector2 middle = (lo + hi) * 0.5f;
    const Vector2 house = (hi - lo) * 0.5f + Vector2(layout.wallThickness);
    // Four strips round the house from `start` to `start + width` metres off its outer walls:
    // the north and south ones run the whole way across, the others between them.
    auto ring = [&](const std::string& name, float start, float width, float height, float top,
                    Vector4 colour) {
        const float across = start + width / 2;
        for (const float side : {-1.0f, 1.0f}) {
            SceneObject& ns = scene.CreateObject(name, &root.transform());
            ns.transform().SetPosition(
                {middle.x, top - height / 2, middle.y + side * (house.y + across)});
            DrawBox(ns, {2.0f * (house.x + start + width), height, width}, colour,
                    SurfacePattern::None)
                .castsShadow = false;
            SceneObject& ew = scene.CreateObject(name, &root.transform());
            ew.transform().SetPosition(
                {middle.x + side * (house.x + across), top - height / 2, middle.y});
            DrawBox(ew, {width, height, 2.0f * (house.y + start)}, colour, SurfacePattern::None)
                .castsShadow = false;
        }
    };
    // The lawn lies a little below the floors' top, so that the two never fight at a wall's foot.
    ring("Lawn", 0.0f, garden.hedgeDistance + kHedgeThickness + kLawnBeyondHedge, kLawnDepth,
         -0.02f, ToColour(garden.lawn));
    ring("Hedge", garden.hedgeDistance, kHedgeThickness, kHedgeHeight, kHedgeHeight,
         ToColour(garden.hedge));
    // The trees, each turned its own way so that no two look alike through the windows.
    for (std::size_t i = 0; i < garden.trees.size(); ++i) {
        SceneObject& tree = scene.CreateObject("Tree " + std::to_string(i + 1), &root.transform());
        tree.transform().SetPositionAndRotation({garden.trees[i].x, 0.0f, garden.trees[i].y},
                                                Euler(0.0f, 47.0f * static_cast<float>(i), 0.0f));
        auto& picture = tree.AddComponent<ModelRenderer>();
        picture.model = kWindowsFile;
        picture.mesh = "tree";
        picture.castsShadow = false;
    }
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
    // A stretch of wall between doorways. Where it holds windows it still collides and blocks
    // the navigation as a whole, and is drawn in pieces round the openings.
    auto segment = [&](float from, float to) {
        if (to - from < 0.01f) return;
        const std::string pieceName = name + "." + std::to_string(piece++);
        SceneObject& solid = BlockingBox(scene, parent, pieceName, at((from + to) / 2, h / 2), yaw,
                                         {to - from, h, t}, NavMeshSourceKind::Obstacle);
        float drawnTo = from;
        auto draw = [&](float a, float b, float bottom, float top) {
            if (b - a < 0.01f || top - bottom < 0.01f) return;
            SceneObject& o = scene.CreateObject(pieceName + " paper", &solid.transform());
            o.transform().SetPositionAndRotation(at((a + b) / 2, (bottom + top) / 2),
                                                 Euler(0.0f, yaw, 0.0f));
            DrawBox(o, {b - a, top - bottom, t}, colour, SurfacePattern::Wallpaper);
        };
        bool windowed = false;
        for (const WallWindow& w : wall.windows) {
            const float a = w.at - w.width / 2;
            const float b = w.at + w.width / 2;
            if (a < from || b > to) continue;
            windowed = true;
            draw(drawnTo, a, 0.0f, h);
            draw(a, b, 0.0f, w.sill);
            draw(a, b, w.sill + w.height, h);
            drawnTo = b;
            BuildWindow(scene, parent, layout, wall, w, yaw, name + " window");
        }
        if (!windowed) {
            DrawBox(solid, {to - from, h, t}, colour, SurfacePattern::Wallpaper);
            return;
        }
        draw(drawnTo, to, 0.0f, h);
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

CellLayout HouseCells(const HouseLayout& layout) {
    CellLayout cells;
    cells.wallThickness = layout.wallThickness;
    for (const Room& room : layout.rooms) {
        cells.cells.push_back({{room.min.x, -kFloorThickness, room.min.y},
                               {room.max.x, layout.wallHeight + kCeilingThickness, room.max.y}});
    }
    const auto cellAt = [&](Vector2 p) {
        const Room* room = RoomAt(layout, p);
        return room == nullptr ? kOutsideCell : static_cast<int>(room - layout.rooms.data());
    };
    for (const Wall& wall : layout.walls) {
        if (wall.length() <= 0.0f) continue;
        const Vector2 along = (wall.to - wall.from) / wall.length();
        const Vector2 normal{-along.y, along.x};
        // An opening in the wall's middle plane, a little larger than the gap itself.
        const auto add = [&](float at, float width, float bottom, float top) {
            const Vector2 middle = wall.from + along * at;
            const float reach = layout.wallThickness + 0.3f;
            int front = cellAt(middle + normal * reach);
            int back = cellAt(middle - normal * reach);
            if (front == kOutsideCell) std::swap(front, back);
            if (front == kOutsideCell || front == back) return;
            const float slack = 0.02f;
            const Vector2 a = middle - along * (width / 2 + slack);
            const Vector2 b = middle + along * (width / 2 + slack);
            const float y0 = bottom - slack;
            const float y1 = top + slack;
            cells.portals.push_back({{Vector3{a.x, y0, a.y}, Vector3{b.x, y0, b.y},
                                      Vector3{b.x, y1, b.y}, Vector3{a.x, y1, a.y}},
                                     front,
                                     back});
        };
        // A doorway counts as open whatever its door does: a door swings.
        for (const Doorway& d : wall.doorways) add(d.at, d.width, 0.0f, kDoorHeight);
        for (const WallWindow& w : wall.windows) add(w.at, w.width, w.sill, w.sill + w.height);
    }
    return cells;
}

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
        const SurfacePattern pattern = FloorPattern(room);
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
    if (layout.garden) BuildGarden(scene, parent, layout, *layout.garden);
    // The rooms and their openings, so that the view draws only what the camera's room shows.
    root.AddComponent<RoomCells>().layout = HouseCells(layout);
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

namespace {
std::string LevelGroupName(std::size_t level) {
    return "Level " + std::to_string(level) + " objects";
}
}  // namespace

std::vector<std::vector<Ref<SceneObject>>> BuildLevelObjects(Scene& scene,
                                                             const HouseLayout& layout,
                                                             BuiltHouse& house) {
    std::vector<std::vector<Ref<SceneObject>>> levels;
    if (layout.levels.empty()) return levels;
    SceneObject* root = house.root.get();
    if (root == nullptr) root = &scene.CreateObject("House");
    for (std::size_t n = 0; n < layout.levels.size(); ++n) {
        SceneObject& group = scene.CreateObject(LevelGroupName(n + 1), &root->transform());
        std::vector<Ref<SceneObject>>& own = levels.emplace_back();
        for (const LayoutObject& object : layout.levels[n].objects) {
            BuildObject(scene, group.transform(), object, house);
            own.push_back(house.objects[object.name]);
        }
    }
    return levels;
}

std::vector<Ref<SceneObject>> RestockLevel(Scene& scene, const HouseLayout& layout,
                                           BuiltHouse& house, std::size_t level) {
    std::vector<Ref<SceneObject>> own;
    if (level < 1 || level > layout.levels.size()) return own;
    SceneObject* group = nullptr;
    for (const auto& object : scene.objects()) {
        if (object->name() == LevelGroupName(level)) group = object.get();
    }
    if (group == nullptr) return own;
    for (const LayoutObject& object : layout.levels[level - 1].objects) {
        if (!house.objects[object.name]) BuildObject(scene, group->transform(), object, house);
        own.push_back(house.objects[object.name]);
    }
    return own;
}

}  // namespace content
