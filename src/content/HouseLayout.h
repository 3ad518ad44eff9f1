#pragma once
// The house as data: rooms, walls with doorways, furniture and props, the story levels' own
// objects, triggers, patrol routes and start poses, read from assets/house.json. The loader
// checks every field and reports the file, the place (a JSON path such as "objects[12].size")
// and the problem.
//
// Units: metres, y up, the floor's top at y = 0; yaw in degrees (0 faces +z).

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace content {

// What an object is for; each kind brings its defaults (tag, physics, navigation).
enum class ObjectKind {
    Furniture,  // static collider, navigation obstacle
    Breakable,  // tagged "Destroy", dynamic body: vases and plates
    Tearable,   // tagged "Tear", static: cushions, the curtain, the coat
    Pickable,   // tagged "Interactable", dynamic body
    HidingBox,  // static box the cat can hide in
    Trigger,    // trigger volume (errand places), no picture
    Character,  // the toddler, the baby
    Marker,     // a place with no body (waypoints, spots)
};

enum class Shape { Box, Sphere, Cylinder, Capsule };

struct Colour {
    float r = 1, g = 1, b = 1;
};

struct LayoutObject {
    std::string name;
    ObjectKind kind = ObjectKind::Furniture;
    std::string tag;   // the kind's tag unless given
    std::string role;  // what the game finds it by: "vase", "plate", "cushion"...
    std::string room;  // the room it stands in (for reports and grouping)
    Shape shape = Shape::Box;
    engine::Vector3 position{0};  // centre of the object's base on its support
    engine::Vector3 size{1};      // width (x), height (y), depth (z) before the yaw
    float yaw = 0;                // degrees about y
    Colour colour;
    float mass = 0;  // > 0 for bodies that fall
    // What it looks like: a mesh of the house's props ("sofa"), or a model file of its own
    // ("toddler.glb"); empty: its shape in its colour. The model is fitted onto the object's
    // box, turned first by `modelYaw` degrees; `modelTint` paints it in the object's colour.
    std::string model;
    float modelYaw = 0;
    bool modelTint = false;
};

struct Doorway {
    float at = 0;  // distance of the doorway's centre from the wall's start
    float width = 1;
    std::string door;      // the door's name; empty for an open doorway
    float hingeSide = -1;  // -1: hinge at the start side of the gap, +1: at the end side
};

// A window through a wall: an opening the daylight and the garden are seen through. It is only
// seen: the wall still stops whatever meets it there, and the navigation takes the wall as whole.
struct WallWindow {
    float at = 0;  // distance of the window's centre from the wall's start
    float width = 1;
    float sill = 0.9f;    // height of the opening's bottom above the floor
    float height = 1.2f;  // of the opening
};

struct Wall {
    engine::Vector2 from{0};  // (x, z)
    engine::Vector2 to{0};
    std::vector<Doorway> doorways;
    std::vector<WallWindow> windows;  // in order along the wall, clear of the doorways
    float length() const { return glm::length(to - from); }
};

struct Room {
    std::string name;
    engine::Vector2 min{0};  // (x, z) corners of the floor
    engine::Vector2 max{0};
    Colour floor;
    Colour wall;
    std::string floorPattern;  // "wood", "tiles" or empty
};

struct Pose {
    engine::Vector3 position{0};
    float yaw = 0;
};

// What lies round the house, seen through its windows: a lawn, a hedge round it and trees.
struct Garden {
    Colour lawn{0.5f, 0.69f, 0.41f};
    Colour hedge{0.31f, 0.5f, 0.23f};
    float hedgeDistance = 5.0f;          // metres from the outer walls to the hedge
    std::vector<engine::Vector2> trees;  // (x, z) of each tree's foot
};

// The story's levels are played in the one house, each with its own things about the rooms.
inline constexpr std::size_t kStoryLevels = 3;

// A story level's own objects: shown only while that level is played. They are breakables,
// pickables and tearables, and play no part in the navigation mesh.
struct Level {
    std::vector<LayoutObject> objects;
};

// The most objects a house may hold, its own and its levels' together.
inline constexpr std::size_t kMaxHouseObjects = 1000;

struct HouseLayout {
    float wallHeight = 2.6f;
    float wallThickness = 0.15f;
    Colour doorColour;
    std::vector<Room> rooms;
    std::vector<Wall> walls;
    std::vector<LayoutObject> objects;  // the house's own, in every mode
    std::vector<Level> levels;          // none, or one per story level in playing order
    std::map<std::string, std::vector<engine::Vector3>> patrols;  // "granny", "dog"
    std::map<std::string, Pose> starts;  // "mischief", "story1".."story3", "granny", "dog"
    std::optional<Garden> garden;        // none: the windows look out on the sky alone

    // These look at the house's own objects, not at the levels'.
    const LayoutObject* Find(const std::string& name) const;
    std::vector<const LayoutObject*> WithRole(const std::string& role) const;
    std::vector<const LayoutObject*> OfKind(ObjectKind kind) const;
};

struct LoadResult {
    std::optional<HouseLayout> layout;
    std::string error;  // "file: place: problem" when the layout could not be read
};

LoadResult LoadHouseLayout(const std::string& path);
// The layout shipped in the assets, or nothing after one error line naming the problem.
std::optional<HouseLayout> LoadShippedHouse();
// `source` names the text in error messages.
LoadResult ParseHouseLayout(const std::string& text, const std::string& source);

// The tag an object of this kind carries when the file gives none.
std::string DefaultTag(ObjectKind kind);
const char* ToString(ObjectKind kind);

}  // namespace content
