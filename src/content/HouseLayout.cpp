/*
 * Turns the JSON text of a house into a HouseLayout, or into one error line naming the source, the
 * place and the problem. LoadHouseLayout reads the file and hands its text to ParseHouseLayout,
 * which lets the JSON library build a tree and then has Parse walk it through small typed readers.
 * Each reader gets the value together with its path, and the first problem throws a LayoutError
 * that ends the walk, so no half-read layout comes out. Parse works in a fixed order because later
 * sections lean on earlier ones: windows on the wall height and the doorways, objects on the
 * rooms.
 */
#include "content/HouseLayout.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/app/Assets.h"
#include "platform/core/DataFile.h"
#include "platform/core/Log.h"

namespace content {

using nlohmann::json;

namespace {

// A problem at a place of the file; caught in Parse and turned into the error text.
// The message is kept whole as well: what() is a C string and would end at a NUL that a
// key or a name of the file may hold ("\u0000").
struct LayoutError : std::runtime_error {
    LayoutError(const std::string& place, const std::string& problem)
        : std::runtime_error(place + ": " + problem), message(place + ": " + problem) {}
    std::string message;
};

// The root has an empty place, so its fields are named bare ("rooms"); deeper ones are joined with
// a dot, as "objects[12]" and "size" give "objects[12].size".
std::string At(const std::string& place, const std::string& key) {
    return place.empty() ? key : place + "." + key;
}
// Indexes count from 0 as in JSON paths, so the first room is reported as "rooms[0]".
std::string At(const std::string& place, std::size_t index) {
    return place + "[" + std::to_string(index) + "]";
}

// Returns a reference into the parsed tree, good only while that tree lives. A key whose value is
// null counts as present here and is turned down by the typed reader that gets it.
const json& Require(const json& object, const std::string& place, const std::string& key) {
    if (!object.contains(key)) throw LayoutError(At(place, key), "missing");
    return object.at(key);
}

// Runs before the fields of an object are read, as it also proves the value is an object. Refusing
// unknown keys matters most for optional fields: a misspelt "colour" would otherwise pass
// unnoticed and leave the default in place.
void OnlyKeys(const json& object, const std::string& place,
              std::initializer_list<const char*> keys) {
    if (!object.is_object()) throw LayoutError(place, "expected an object");
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* k : keys) known = known || key == k;
        if (!known) throw LayoutError(At(place, key), "unknown field");
    }
}

// Far beyond any house, yet small enough that sums and differences of coordinates (sizes,
// wall lengths, doorway ends) stay finite in float.
constexpr double kLargestNumber = 1e6;

// Takes whole numbers and fractions alike. The range is checked on the double, before the
// narrowing to float, so the cast cannot overflow.
float Number(const json& value, const std::string& place) {
    if (!value.is_number()) throw LayoutError(place, "expected a number");
    const double v = value.get<double>();
    if (!std::isfinite(v)) throw LayoutError(place, "expected a finite number");
    if (std::fabs(v) > kLargestNumber)
        throw LayoutError(place, "expected a number from -1000000 to 1000000");
    return static_cast<float>(v);
}

// The test comes after the narrowing to float, so a value too small for a float, such as 1e-50,
// has become 0 by then and is refused as well.
float Positive(const json& value, const std::string& place) {
    const float v = Number(value, place);
    if (v <= 0) throw LayoutError(place, "expected a number greater than 0");
    return v;
}

std::string Text(const json& value, const std::string& place) {
    if (!value.is_string()) throw LayoutError(place, "expected a text");
    return value.get<std::string>();
}

// The count must match exactly, which lets Vec2 and Vec3 index the result without checks of their
// own. A bad element is reported by its index, as in "rooms[0].min[1]".
std::vector<float> Numbers(const json& value, const std::string& place, std::size_t count) {
    if (!value.is_array() || value.size() != count) {
        throw LayoutError(place, "expected " + std::to_string(count) + " numbers");
    }
    std::vector<float> out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(Number(value[i], At(place, i)));
    return out;
}

engine::Vector2 Vec2(const json& value, const std::string& place) {
    const auto n = Numbers(value, place, 2);
    return {n[0], n[1]};
}

engine::Vector3 Vec3(const json& value, const std::string& place) {
    const auto n = Numbers(value, place, 3);
    return {n[0], n[1], n[2]};
}

// A size of 0 on one axis is refused too, so an object has a real extent in all three directions.
// The error names the whole triple, not the axis.
engine::Vector3 Size3(const json& value, const std::string& place) {
    const auto v = Vec3(value, place);
    if (v.x <= 0 || v.y <= 0 || v.z <= 0)
        throw LayoutError(place, "expected 3 sizes greater than 0");
    return v;
}

// Gives channels from 0 to 1. For "#a0c4ff" the pairs are a0 = 160, c4 = 196 and ff = 255, which
// become about 0.63, 0.77 and 1. Digits may be in either case; the short form "#rgb" is refused.
Colour ParseColour(const json& value, const std::string& place) {
    // "#rrggbb"
    const std::string text = Text(value, place);
    auto hex = [&](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        throw LayoutError(place, "expected a colour like \"#a0c4ff\"");
    };
    // Must come before the channels are read: they index up to character 6, which exists only once
    // the length is known to be 7.
    if (text.size() != 7 || text[0] != '#')
        throw LayoutError(place, "expected a colour like \"#a0c4ff\"");
    // `i` is the place of the pair's first digit; the pairs start at 1, 3 and 5 because character
    // 0 is the '#'.
    auto channel = [&](int i) {
        return static_cast<float>(hex(text[static_cast<std::size_t>(i)]) * 16 +
                                  hex(text[static_cast<std::size_t>(i + 1)])) /
               255.0f;
    };
    return {channel(1), channel(3), channel(5)};
}

// The spellings are case-sensitive and the same as those ToString gives back. A new kind needs an
// entry here, in ToString and in DefaultTag.
ObjectKind ParseKind(const json& value, const std::string& place) {
    static const std::map<std::string, ObjectKind> kinds = {
        {"furniture", ObjectKind::Furniture}, {"breakable", ObjectKind::Breakable},
        {"tearable", ObjectKind::Tearable},   {"pickable", ObjectKind::Pickable},
        {"hidingBox", ObjectKind::HidingBox}, {"trigger", ObjectKind::Trigger},
        {"character", ObjectKind::Character}, {"marker", ObjectKind::Marker},
    };
    const std::string text = Text(value, place);
    const auto it = kinds.find(text);
    if (it == kinds.end()) throw LayoutError(place, "unknown kind \"" + text + "\"");
    return it->second;
}

Shape ParseShape(const json& value, const std::string& place) {
    const std::string text = Text(value, place);
    if (text == "box") return Shape::Box;
    if (text == "sphere") return Shape::Sphere;
    if (text == "cylinder") return Shape::Cylinder;
    if (text == "capsule") return Shape::Capsule;
    throw LayoutError(place, "unknown shape \"" + text + "\"");
}

// The position is required, while a missing yaw keeps the Pose default of 0, facing +z.
Pose ParsePose(const json& value, const std::string& place) {
    OnlyKeys(value, place, {"position", "yaw"});
    Pose pose;
    pose.position = Vec3(Require(value, place, "position"), At(place, "position"));
    if (value.contains("yaw")) pose.yaw = Number(value.at("yaw"), At(place, "yaw"));
    return pose;
}

// Rooms are flat rectangles whose second coordinate is the world's z, hence p.z against min.y and
// max.y. The height is not looked at, and a point right on the edge counts as inside.
bool Inside(const Room& room, const engine::Vector3& p) {
    return p.x >= room.min.x && p.x <= room.max.x && p.z >= room.min.y && p.z <= room.max.y;
}

// One object of the house or of a level; `names` holds every name read so far.
LayoutObject ParseObject(const json& o, const std::string& place, const std::vector<Room>& rooms,
                         std::set<std::string>& names) {
    OnlyKeys(o, place,
             {"name", "kind", "tag", "role", "room", "shape", "position", "size", "yaw", "colour",
              "mass", "model", "modelYaw", "modelTint"});
    LayoutObject object;
    object.name = Text(Require(o, place, "name"), At(place, "name"));
    if (object.name.empty()) throw LayoutError(At(place, "name"), "must not be empty");
    // The set is shared by the house's objects and those of the levels, so a name is unique across
    // both. The built house keeps its objects in a map by name, where a repeat would clash.
    if (!names.insert(object.name).second)
        throw LayoutError(At(place, "name"), "repeats an earlier object");
    object.kind = ParseKind(Require(o, place, "kind"), At(place, "kind"));
    // The kind has to be read first, since it supplies the tag when the file gives none. A tag
    // given in the file wins, even an empty one.
    object.tag = o.contains("tag") ? Text(o["tag"], At(place, "tag")) : DefaultTag(object.kind);
    if (o.contains("role")) object.role = Text(o["role"], At(place, "role"));
    if (o.contains("shape")) object.shape = ParseShape(o["shape"], At(place, "shape"));
    object.position = Vec3(Require(o, place, "position"), At(place, "position"));
    object.size = Size3(Require(o, place, "size"), At(place, "size"));
    if (o.contains("yaw")) object.yaw = Number(o["yaw"], At(place, "yaw"));
    if (o.contains("colour")) object.colour = ParseColour(o["colour"], At(place, "colour"));
    if (o.contains("mass")) object.mass = Positive(o["mass"], At(place, "mass"));
    if (o.contains("model")) object.model = Text(o["model"], At(place, "model"));
    if (o.contains("modelYaw")) object.modelYaw = Number(o["modelYaw"], At(place, "modelYaw"));
    if (o.contains("modelTint")) {
        if (!o["modelTint"].is_boolean())
            throw LayoutError(At(place, "modelTint"), "must be true or false");
        object.modelTint = o["modelTint"].get<bool>();
    }
    // Mass stays 0 when the file leaves it out, and Positive has already refused a written 0 or
    // less, so this catches the missing mass of a dynamic body. Other kinds may go without.
    const bool falls = object.kind == ObjectKind::Breakable || object.kind == ObjectKind::Pickable;
    if (falls && object.mass <= 0)
        throw LayoutError(At(place, "mass"), "a body that falls needs a mass");
    if (o.contains("room")) {
        object.room = Text(o["room"], At(place, "room"));
        const Room* room = nullptr;
        // Room names are unique, so at most one room matches. The pointer is into the caller's
        // vector, which does not change during the call.
        for (const Room& r : rooms) room = r.name == object.room ? &r : room;
        if (room == nullptr)
            throw LayoutError(At(place, "room"), "no room named \"" + object.room + "\"");
        // Only the centre of the base is tested: a wide object standing near a wall may reach past
        // the room's edge and still pass. An object that names no room skips the test.
        if (!Inside(*room, object.position)) {
            throw LayoutError(At(place, "position"),
                              "lies outside its room \"" + object.room + "\"");
        }
    }
    return object;
}

// Where an opening (a doorway, a window) lies along its wall, metres from the wall's start.
struct Span {
    float at = 0;
    float width = 0;
    // `at` is the middle of the opening, so one at 2 with width 1 runs from 1.5 to 2.5.
    float start() const { return at - width / 2; }
    float end() const { return at + width / 2; }
};

// The span of the opening `o`, which must lie on the wall, after the one before it that ended
// at `lastEnd`.
Span ParseSpan(const json& o, const std::string& place, float lastEnd, float wallLength,
               const std::string& what) {
    Span span;
    span.at = Number(Require(o, place, "at"), At(place, "at"));
    span.width = Positive(Require(o, place, "width"), At(place, "width"));
    // With `lastEnd` 0 for the first opening, the same test also stops it from starting before the
    // wall does. After an opening that ended at 1.5, one at 1.9 with width 1 starts at 1.4 and is
    // refused, while one starting at exactly 1.5 passes. Openings must therefore be listed in
    // order along the wall.
    if (span.start() < lastEnd || span.end() > wallLength) {
        throw LayoutError(place, "the " + what + " leaves the wall or overlaps the one before");
    }
    return span;
}

// The windows of `wall`, in order along it, each clear of the others and of the doorways, and
// below the ceiling.
std::vector<WallWindow> ParseWindows(const json& windows, const std::string& place,
                                     const Wall& wall, float wallHeight) {
    if (!windows.is_array()) throw LayoutError(place, "expected a list");
    std::vector<WallWindow> out;
    // Follows the windows alone. Doorways may lie between them in any order, so they are compared
    // one by one further down.
    float lastEnd = 0;
    for (std::size_t w = 0; w < windows.size(); ++w) {
        const std::string p = At(place, w);
        OnlyKeys(windows[w], p, {"at", "width", "sill", "height"});
        WallWindow window;
        const Span span = ParseSpan(windows[w], p, lastEnd, wall.length(), "window");
        window.at = span.at;
        window.width = span.width;
        // Left out, the sill and the height keep the defaults of WallWindow. A written sill must
        // be above 0, so a window cannot start at the floor.
        if (windows[w].contains("sill")) window.sill = Positive(windows[w]["sill"], At(p, "sill"));
        if (windows[w].contains("height"))
            window.height = Positive(windows[w]["height"], At(p, "height"));
        const float start = span.start();
        const float end = span.end();
        // Two stretches overlap when each starts before the other ends. Against a doorway from 1.5
        // to 2.5, a window from 2.4 to 3.4 is refused, and one from 2.5 to 3.5 only touches it and
        // passes.
        for (const Doorway& d : wall.doorways) {
            if (start < d.at + d.width / 2 && end > d.at - d.width / 2)
                throw LayoutError(p, "the window overlaps a doorway");
        }
        // The top must stay strictly below the ceiling, so some wall is left above the opening.
        // The defaults give 0.9 + 1.2 = 2.1 under a wall height of 2.6.
        if (window.sill + window.height >= wallHeight)
            throw LayoutError(p, "the window reaches the ceiling");
        lastEnd = end;
        out.push_back(window);
    }
    return out;
}

// Fields left out keep the defaults of Garden, so an empty object still yields a garden, with no
// trees. That differs from leaving "garden" out, which yields none.
Garden ParseGarden(const json& value, const std::string& place) {
    OnlyKeys(value, place, {"lawn", "hedge", "hedgeDistance", "trees"});
    Garden garden;
    if (value.contains("lawn")) garden.lawn = ParseColour(value["lawn"], At(place, "lawn"));
    if (value.contains("hedge")) garden.hedge = ParseColour(value["hedge"], At(place, "hedge"));
    if (value.contains("hedgeDistance"))
        garden.hedgeDistance = Positive(value["hedgeDistance"], At(place, "hedgeDistance"));
    if (value.contains("trees")) {
        const json& trees = value["trees"];
        if (!trees.is_array()) throw LayoutError(At(place, "trees"), "expected a list");
        for (std::size_t t = 0; t < trees.size(); ++t)
            garden.trees.push_back(Vec2(trees[t], At(At(place, "trees"), t)));
    }
    return garden;
}

HouseLayout Parse(const json& root) {
    OnlyKeys(root, "",
             {"units", "wallHeight", "wallThickness", "doorColour", "rooms", "walls", "objects",
              "levels", "patrols", "starts", "garden"});
    HouseLayout layout;
    // Read before the walls, because their windows are measured against this height.
    if (root.contains("wallHeight")) layout.wallHeight = Positive(root["wallHeight"], "wallHeight");
    if (root.contains("wallThickness"))
        layout.wallThickness = Positive(root["wallThickness"], "wallThickness");
    if (root.contains("doorColour"))
        layout.doorColour = ParseColour(root["doorColour"], "doorColour");

    const json& rooms = Require(root, "", "rooms");
    // At least one room is required, whereas the lists of walls and objects must be there but may
    // be empty.
    if (!rooms.is_array() || rooms.empty()) throw LayoutError("rooms", "expected a list of rooms");
    std::set<std::string> roomNames;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const std::string place = At("rooms", i);
        OnlyKeys(rooms[i], place, {"name", "min", "max", "floor", "wall", "floorPattern"});
        Room room;
        room.name = Text(Require(rooms[i], place, "name"), At(place, "name"));
        room.min = Vec2(Require(rooms[i], place, "min"), At(place, "min"));
        room.max = Vec2(Require(rooms[i], place, "max"), At(place, "max"));
        // Comparing with <= refuses a room of no width or depth as well as swapped corners.
        if (room.max.x <= room.min.x || room.max.y <= room.min.y) {
            throw LayoutError(At(place, "max"), "must lie beyond min on both axes");
        }
        if (rooms[i].contains("floor"))
            room.floor = ParseColour(rooms[i]["floor"], At(place, "floor"));
        if (rooms[i].contains("wall")) room.wall = ParseColour(rooms[i]["wall"], At(place, "wall"));
        if (rooms[i].contains("floorPattern")) {
            room.floorPattern = Text(rooms[i]["floorPattern"], At(place, "floorPattern"));
            if (room.floorPattern != "wood" && room.floorPattern != "tiles") {
                throw LayoutError(At(place, "floorPattern"), "must be \"wood\" or \"tiles\"");
            }
        }
        // Objects refer to their room by name, so a repeated name would make that reference
        // ambiguous.
        if (!roomNames.insert(room.name).second)
            throw LayoutError(At(place, "name"), "repeats an earlier room");
        layout.rooms.push_back(room);
    }

    const json& walls = Require(root, "", "walls");
    if (!walls.is_array()) throw LayoutError("walls", "expected a list of walls");
    for (std::size_t i = 0; i < walls.size(); ++i) {
        const std::string place = At("walls", i);
        OnlyKeys(walls[i], place, {"from", "to", "doorways", "windows"});
        Wall wall;
        wall.from = Vec2(Require(walls[i], place, "from"), At(place, "from"));
        wall.to = Vec2(Require(walls[i], place, "to"), At(place, "to"));
        // Refuses a wall under a centimetre long, which includes one whose two ends are the same
        // point.
        if (wall.length() < 0.01f) throw LayoutError(place, "a wall needs a length");
        if (walls[i].contains("doorways")) {
            const json& doorways = walls[i]["doorways"];
            const std::string dplace = At(place, "doorways");
            if (!doorways.is_array()) throw LayoutError(dplace, "expected a list");
            // Starts afresh for each wall, as positions are measured from that wall's own start.
            float lastEnd = 0;
            for (std::size_t d = 0; d < doorways.size(); ++d) {
                const std::string p = At(dplace, d);
                OnlyKeys(doorways[d], p, {"at", "width", "door", "hinge"});
                Doorway doorway;
                const Span span = ParseSpan(doorways[d], p, lastEnd, wall.length(), "doorway");
                doorway.at = span.at;
                doorway.width = span.width;
                if (doorways[d].contains("door"))
                    doorway.door = Text(doorways[d]["door"], At(p, "door"));
                if (doorways[d].contains("hinge")) {
                    const std::string hinge = Text(doorways[d]["hinge"], At(p, "hinge"));
                    if (hinge != "start" && hinge != "end") {
                        throw LayoutError(At(p, "hinge"), "expected \"start\" or \"end\"");
                    }
                    // Any other word has been refused above, so what is not "start" can only be
                    // "end". Without the field the doorway keeps its default of -1, the start
                    // side.
                    doorway.hingeSide = hinge == "start" ? -1.0f : 1.0f;
                }
                lastEnd = span.end();
                wall.doorways.push_back(doorway);
            }
        }
        // Comes after the doorways whatever the order of the keys in the file: ParseWindows checks
        // each window against the doorways already stored in `wall`.
        if (walls[i].contains("windows")) {
            wall.windows =
                ParseWindows(walls[i]["windows"], At(place, "windows"), wall, layout.wallHeight);
        }
        layout.walls.push_back(wall);
    }

    const json& objects = Require(root, "", "objects");
    if (!objects.is_array()) throw LayoutError("objects", "expected a list of objects");
    // Every object becomes a body the physics and the navigation bake must take in: a few
    // thousand overlapping ones would take minutes to load.
    std::size_t objectCount = objects.size();
    // Called with a list's size before its entries are parsed, so an oversized list is turned down
    // without the work of reading it. With 980 objects in the house and levels of 10, 10 and 1,
    // the second level brings the total to the permitted 1000 and the third is the one reported.
    auto countObjects = [&](std::size_t more, const std::string& place) {
        objectCount += more;
        if (objectCount > kMaxHouseObjects) {
            throw LayoutError(place, "the house holds more than " +
                                         std::to_string(kMaxHouseObjects) +
                                         " objects with its levels");
        }
    };
    // Adds nothing, as the count already starts at the house's own objects; it only checks that
    // number against the limit.
    countObjects(0, "objects");
    std::set<std::string> names;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        layout.objects.push_back(ParseObject(objects[i], At("objects", i), layout.rooms, names));
    }

    if (root.contains("levels")) {
        const json& levels = root["levels"];
        // The place in the list decides which story level an entry belongs to, so a level without
        // things of its own still needs an entry with an empty list.
        if (!levels.is_array() || levels.size() != kStoryLevels) {
            throw LayoutError("levels", "expected a list of " + std::to_string(kStoryLevels) +
                                            " levels, one per story level");
        }
        for (std::size_t n = 0; n < levels.size(); ++n) {
            const std::string place = At("levels", n);
            OnlyKeys(levels[n], place, {"objects"});
            const json& own = Require(levels[n], place, "objects");
            const std::string oplace = At(place, "objects");
            if (!own.is_array()) throw LayoutError(oplace, "expected a list of objects");
            countObjects(own.size(), oplace);
            Level level;
            for (std::size_t i = 0; i < own.size(); ++i) {
                const std::string p = At(oplace, i);
                // Goes through the same checks as an object of the house, with the same `names`,
                // so a level cannot reuse a name of the house or of another level.
                LayoutObject object = ParseObject(own[i], p, layout.rooms, names);
                // The navigation mesh is baked once for the whole house, so what comes and
                // goes with a level must not shape it.
                if (object.kind != ObjectKind::Breakable && object.kind != ObjectKind::Pickable &&
                    object.kind != ObjectKind::Tearable) {
                    throw LayoutError(At(p, "kind"),
                                      "a level holds only breakables, pickables and tearables");
                }
                level.objects.push_back(std::move(object));
            }
            layout.levels.push_back(std::move(level));
        }
    }

    if (root.contains("patrols")) {
        const json& patrols = root["patrols"];
        if (!patrols.is_object()) throw LayoutError("patrols", "expected an object of routes");
        for (const auto& [name, points] : patrols.items()) {
            const std::string place = At("patrols", name);
            // A single point gives nowhere to walk to. Route names are free, and the points are
            // not compared with the rooms.
            if (!points.is_array() || points.size() < 2)
                throw LayoutError(place, "a route needs 2 points or more");
            std::vector<engine::Vector3> route;
            for (std::size_t i = 0; i < points.size(); ++i)
                route.push_back(Vec3(points[i], At(place, i)));
            layout.patrols[name] = route;
        }
    }
    if (root.contains("starts")) {
        const json& starts = root["starts"];
        if (!starts.is_object()) throw LayoutError("starts", "expected an object of poses");
        for (const auto& [name, pose] : starts.items()) {
            layout.starts[name] = ParsePose(pose, At("starts", name));
        }
    }
    // Stays empty when the key is absent, which is how the layout says there is no garden.
    if (root.contains("garden")) layout.garden = ParseGarden(root["garden"], "garden");
    return layout;
}

}  // namespace

// Gives null when no object has the name. The pointer is into `objects`, so it lasts only as long
// as the layout does and that vector is left alone.
const LayoutObject* HouseLayout::Find(const std::string& name) const {
    for (const LayoutObject& o : objects) {
        if (o.name == name) return &o;
    }
    return nullptr;
}

// Keeps the order of the file, and the pointers are into this layout, as with Find. Objects given
// no role hold an empty one, so asking for "" returns those.
std::vector<const LayoutObject*> HouseLayout::WithRole(const std::string& role) const {
    std::vector<const LayoutObject*> out;
    for (const LayoutObject& o : objects) {
        if (o.role == role) out.push_back(&o);
    }
    return out;
}

// An empty result means the layout has no object of that kind; the pointers follow the same
// lifetime rule as those of Find.
std::vector<const LayoutObject*> HouseLayout::OfKind(ObjectKind kind) const {
    std::vector<const LayoutObject*> out;
    for (const LayoutObject& o : objects) {
        if (o.kind == kind) out.push_back(&o);
    }
    return out;
}

// The switch lists the kinds without a default branch, so a compiler that warns about unhandled
// enumerators points here when a kind is added. The last return serves values outside the enum.
std::string DefaultTag(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Breakable:
            return "Destroy";
        case ObjectKind::Tearable:
            return "Tear";
        case ObjectKind::Pickable:
            return "Interactable";
        case ObjectKind::Furniture:
        case ObjectKind::HidingBox:
        case ObjectKind::Trigger:
        case ObjectKind::Character:
        case ObjectKind::Marker:
            return "Untagged";
    }
    return "Untagged";
}

// Returns string literals, which the caller need not free. The "?" is for a value that is none of
// the kinds.
const char* ToString(ObjectKind kind) {
    switch (kind) {
        case ObjectKind::Furniture:
            return "furniture";
        case ObjectKind::Breakable:
            return "breakable";
        case ObjectKind::Tearable:
            return "tearable";
        case ObjectKind::Pickable:
            return "pickable";
        case ObjectKind::HidingBox:
            return "hidingBox";
        case ObjectKind::Trigger:
            return "trigger";
        case ObjectKind::Character:
            return "character";
        case ObjectKind::Marker:
            return "marker";
    }
    return "?";
}

// Works in two stages, first text to JSON tree, then tree to layout, and each stage turns its
// exceptions into `error`. On return either `layout` is set or `error` says why not.
LoadResult ParseHouseLayout(const std::string& text, const std::string& source) {
    LoadResult result;
    json root;
    // parse_error derives from json::exception, so its handler has to stand first or the line
    // number would be lost to the general one.
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        // nlohmann reports the byte offset; turn it into a line for the reader.
        const std::size_t offset = std::min<std::size_t>(e.byte, text.size());
        const auto line =
            1 + std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n');
        result.error = source + ": line " + std::to_string(line) + ": not valid JSON";
        return result;
    } catch (const json::exception& e) {
        // Well-formed text the library still cannot hold, such as a number beyond the range
        // of a double ("1e400"); it comes without a position.
        std::string what = e.what();  // "[json.exception.out_of_range.406] number overflow..."
        // Drops the library's bracketed tag, leaving "number overflow..." in the example above. A
        // message not of that form is kept whole.
        if (const auto close = what.find("] ");
            what.rfind("[json.", 0) == 0 && close != std::string::npos)
            what = what.substr(close + 2);
        result.error = source + ": not valid JSON (" + what + ")";
        return result;
    }
    try {
        // Assigned only once Parse has returned; if it throws, `layout` stays empty.
        result.layout = Parse(root);
    } catch (const LayoutError& e) {
        result.error = source + ": " + e.message;
    } catch (const json::exception& e) {
        result.error = source + ": " + e.what();
    }
    return result;
}

// The path serves as the source name too, so a file that cannot be read and one with a bad field
// are both reported under it.
LoadResult LoadHouseLayout(const std::string& path) {
    std::string text;
    std::string error;
    if (!engine::ReadDataFile(path, text, error)) return {std::nullopt, path + ": " + error};
    return ParseHouseLayout(text, path);
}

std::optional<HouseLayout> LoadShippedHouse() {
    auto loaded = LoadHouseLayout(engine::AssetPath("house.json"));
    if (!loaded.layout) engine::Log::Error("The house could not be loaded: " + loaded.error);
    // The move is needed because `layout` is a member of a local: returned plainly, the whole
    // house would be copied. After a failure it hands on the empty optional, which the caller must
    // check.
    return std::move(loaded.layout);
}

}  // namespace content
