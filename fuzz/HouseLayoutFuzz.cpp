// The house layout reader on arbitrary text. It must either name the problem (after the
// source name) and give no layout, or give a layout that keeps every rule the scene
// builders rely on: finite numbers, sizes above zero, unique names, doorways and windows
// inside their walls and in order, objects inside the room they name, bodies that fall with a mass,
// and story levels (none or one per level) holding only things that come and go.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "FuzzCheck.h"
#include "content/HouseLayout.h"

namespace {

bool Finite(float v) {
    return std::isfinite(v);
}
bool Finite(const engine::Vector2& v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}
bool Finite(const engine::Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
bool InUnit(const content::Colour& c) {
    auto in = [](float v) { return v >= 0.0f && v <= 1.0f; };
    return in(c.r) && in(c.g) && in(c.b);
}

void CheckObject(const content::LayoutObject& o, const content::HouseLayout& house,
                 std::set<std::string>& names) {
    FUZZ_CHECK(!o.name.empty());
    FUZZ_CHECK(names.insert(o.name).second, o.name);
    FUZZ_CHECK(Finite(o.position) && Finite(o.size) && Finite(o.yaw), o.name);
    FUZZ_CHECK(o.size.x > 0 && o.size.y > 0 && o.size.z > 0, o.name);
    FUZZ_CHECK(Finite(o.mass) && o.mass >= 0, o.name);
    const bool falls =
        o.kind == content::ObjectKind::Breakable || o.kind == content::ObjectKind::Pickable;
    FUZZ_CHECK(!falls || o.mass > 0, o.name);
    FUZZ_CHECK(InUnit(o.colour), o.name);
    FUZZ_CHECK(std::string(content::ToString(o.kind)) != "?", o.name);
    if (!o.room.empty()) {
        const content::Room* room = nullptr;
        for (const content::Room& r : house.rooms) room = r.name == o.room ? &r : room;
        FUZZ_CHECK(room != nullptr, o.name);
        FUZZ_CHECK(o.position.x >= room->min.x && o.position.x <= room->max.x &&
                       o.position.z >= room->min.y && o.position.z <= room->max.y,
                   o.name);
    }
}

void CheckLayout(const content::HouseLayout& house) {
    FUZZ_CHECK(Finite(house.wallHeight) && house.wallHeight > 0);
    FUZZ_CHECK(Finite(house.wallThickness) && house.wallThickness > 0);
    FUZZ_CHECK(InUnit(house.doorColour));

    FUZZ_CHECK(!house.rooms.empty());
    std::set<std::string> rooms;
    for (const content::Room& room : house.rooms) {
        FUZZ_CHECK(rooms.insert(room.name).second, room.name);
        FUZZ_CHECK(Finite(room.min) && Finite(room.max), room.name);
        FUZZ_CHECK(room.min.x < room.max.x && room.min.y < room.max.y, room.name);
        // The builders size the floor from the corners; the difference must stay finite.
        FUZZ_CHECK(Finite(room.max - room.min), room.name);
        FUZZ_CHECK(InUnit(room.floor) && InUnit(room.wall), room.name);
    }

    for (const content::Wall& wall : house.walls) {
        FUZZ_CHECK(Finite(wall.from) && Finite(wall.to));
        const float length = wall.length();
        FUZZ_CHECK(Finite(length) && length >= 0.01f);
        float lastEnd = 0;
        for (const content::Doorway& d : wall.doorways) {
            FUZZ_CHECK(Finite(d.at) && Finite(d.width) && d.width > 0);
            FUZZ_CHECK(d.hingeSide == -1.0f || d.hingeSide == 1.0f);
            const float start = d.at - d.width / 2;
            const float end = d.at + d.width / 2;
            FUZZ_CHECK(start >= lastEnd && end <= length, d.door);
            lastEnd = end;
        }
        // Windows: on the wall in order, clear of the doorways, their opening under the
        // ceiling (the builder cuts the wall's picture round each).
        float windowEnd = 0;
        for (const content::WallWindow& w : wall.windows) {
            FUZZ_CHECK(Finite(w.at) && Finite(w.width) && w.width > 0);
            FUZZ_CHECK(Finite(w.sill) && w.sill > 0 && Finite(w.height) && w.height > 0);
            FUZZ_CHECK(w.sill + w.height < house.wallHeight);
            const float start = w.at - w.width / 2;
            const float end = w.at + w.width / 2;
            FUZZ_CHECK(start >= windowEnd && end <= length);
            for (const content::Doorway& d : wall.doorways) {
                FUZZ_CHECK(end <= d.at - d.width / 2 || start >= d.at + d.width / 2);
            }
            windowEnd = end;
        }
    }

    if (house.garden) {
        FUZZ_CHECK(InUnit(house.garden->lawn) && InUnit(house.garden->hedge));
        FUZZ_CHECK(Finite(house.garden->hedgeDistance) && house.garden->hedgeDistance > 0);
        for (const engine::Vector2& tree : house.garden->trees) FUZZ_CHECK(Finite(tree));
    }

    // Names are unique across the house and the levels: the game finds objects by name.
    std::set<std::string> names;
    for (const content::LayoutObject& o : house.objects) {
        CheckObject(o, house, names);
        FUZZ_CHECK(house.Find(o.name) == &o, o.name);
    }
    FUZZ_CHECK(house.levels.empty() || house.levels.size() == content::kStoryLevels);
    for (const content::Level& level : house.levels) {
        for (const content::LayoutObject& o : level.objects) {
            CheckObject(o, house, names);
            // What comes and goes with a level must not shape the navigation mesh.
            FUZZ_CHECK(o.kind == content::ObjectKind::Breakable ||
                           o.kind == content::ObjectKind::Pickable ||
                           o.kind == content::ObjectKind::Tearable,
                       o.name);
        }
    }

    for (const auto& [name, route] : house.patrols) {
        FUZZ_CHECK(route.size() >= 2, name);
        for (const engine::Vector3& p : route) FUZZ_CHECK(Finite(p), name);
    }
    for (const auto& [name, pose] : house.starts) {
        FUZZ_CHECK(Finite(pose.position) && Finite(pose.yaw), name);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const content::LoadResult result = content::ParseHouseLayout(text, "house.json");
    if (!result.layout) {
        FUZZ_CHECK(fuzzing::StartsWith(result.error, "house.json: "), result.error);
        FUZZ_CHECK(result.error.size() > std::string("house.json: ").size(), result.error);
        return 0;
    }
    FUZZ_CHECK(result.error.empty(), result.error);
    CheckLayout(*result.layout);
    return 0;
}
