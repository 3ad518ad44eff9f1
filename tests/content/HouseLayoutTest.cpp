/*
 * Checks the reader of house files from three sides: the shipped house has the contents the game
 * modes rely on, a small JSON text reads with its defaults, and damaged texts are refused with an
 * exact message. The first test loads a file; the others mostly pass text straight to the parser,
 * either kMinimal or a copy edited by find and replace. Both entry points give a result with an
 * optional layout and an error string, so a test asks for the layout before it looks inside. The
 * edits depend on kMinimal's exact spelling and spacing, so a change there can break cases far
 * below it.
 */
#include <gtest/gtest.h>

#include <string>

#include "content/HouseLayout.h"

using content::HouseLayout;
using content::ObjectKind;

namespace {

const char* kMinimal = R"({
  "rooms": [{"name": "Hall", "min": [0, 0], "max": [4, 4]}],
  "walls": [{"from": [0, 0], "to": [4, 0], "doorways": [{"at": 2, "width": 1, "door": "Front door"}]}],
  "objects": [{"name": "Vase", "kind": "breakable", "room": "Hall", "position": [1, 0, 1], "size": [0.2, 0.3, 0.2], "mass": 0.5}],
  "levels": [
    {"objects": [{"name": "Cup", "kind": "breakable", "room": "Hall", "position": [3, 0, 3], "size": [0.1, 0.1, 0.1], "mass": 0.2}]},
    {"objects": [{"name": "Sock", "kind": "pickable", "position": [2, 0, 3], "size": [0.1, 0.1, 0.1], "mass": 0.1}]},
    {"objects": []}],
  "patrols": {"granny": [[1, 0, 1], [3, 0, 3]]},
  "starts": {"mischief": {"position": [2, 0, 2], "yaw": 90}}
})";

TEST(HouseLayoutTest, TheShippedHouseHoldsWhatBothModesNeed) {
    const auto result = content::LoadHouseLayout("assets/house.json");
    // A fatal check, because the next line dereferences the optional.
    ASSERT_TRUE(result.layout) << result.error;
    const HouseLayout& house = *result.layout;

    EXPECT_GE(house.WithRole("vase").size(), 4u);
    EXPECT_GE(house.WithRole("plate").size(), 4u);
    EXPECT_GE(house.WithRole("cushion").size(), 4u);
    // Curtain and coat must be there exactly once, while the other roles only have a lower bound
    // and may grow in number.
    EXPECT_EQ(house.WithRole("curtain").size(), 1u);
    EXPECT_EQ(house.WithRole("coat").size(), 1u);
    EXPECT_GE(house.OfKind(ObjectKind::HidingBox).size(), 3u);
    ASSERT_NE(house.Find("Toddler"), nullptr);
    EXPECT_EQ(house.Find("Toddler")->tag, "Interactable");
    EXPECT_EQ(house.Find("Vase 1")->tag, "Destroy");
    EXPECT_EQ(house.Find("Curtain")->tag, "Tear");
    for (const char* tag : {"ToddlerBedTrigger", "KitchenTrigger", "BabyRoomTrigger"}) {
        // Counted afresh for each tag, so a missing trigger and a duplicated one both fail, and
        // the message says which tag it was.
        int found = 0;
        for (const auto* o : house.OfKind(ObjectKind::Trigger)) found += o->tag == tag ? 1 : 0;
        EXPECT_EQ(found, 1) << tag;
    }
    EXPECT_NE(house.Find("Baby"), nullptr);
    EXPECT_NE(house.Find("Milk bottle"), nullptr);
    EXPECT_FALSE(house.WithRole("babyBed").empty());
    // A missing route makes at() throw, which fails the test just as a route that is too short
    // does.
    EXPECT_GE(house.patrols.at("granny").size(), 4u);
    EXPECT_GE(house.patrols.at("dog").size(), 2u);
    for (const char* start : {"mischief", "story1", "story2", "story3"}) {
        EXPECT_EQ(house.starts.count(start), 1u) << start;
    }
    // Every story level has something of its own to break.
    ASSERT_EQ(house.levels.size(), content::kStoryLevels);
    for (const content::Level& level : house.levels) {
        // Starts again at zero for each level, so a level rich in breakables cannot make up for
        // one with none.
        int breakables = 0;
        for (const auto& o : level.objects) breakables += o.tag == "Destroy" ? 1 : 0;
        EXPECT_GE(breakables, 1);
    }
    int doors = 0;
    for (const auto& wall : house.walls) {
        // Only doorways that name a door count; one with an empty door name adds nothing.
        for (const auto& d : wall.doorways) doors += d.door.empty() ? 0 : 1;
    }
    EXPECT_GE(doors, 3);
}

TEST(HouseLayoutTest, AMinimalLayoutReadsWithTheKindsDefaults) {
    // The second argument is only the name put in front of error messages; the text itself comes
    // from kMinimal.
    const auto result = content::ParseHouseLayout(kMinimal, "mini.json");
    ASSERT_TRUE(result.layout) << result.error;
    const auto& vase = result.layout->objects.at(0);
    // The vase's JSON gives neither tag nor shape, so both values come from its kind, "breakable".
    // The wall height of 2.6 checked below is likewise absent from the text.
    EXPECT_EQ(vase.tag, "Destroy");
    EXPECT_EQ(vase.shape, content::Shape::Box);
    EXPECT_FLOAT_EQ(result.layout->starts.at("mischief").yaw, 90.0f);
    EXPECT_FLOAT_EQ(result.layout->wallHeight, 2.6f);
    // The levels' objects are kept apart from the house's own.
    ASSERT_EQ(result.layout->levels.size(), 3u);
    // This is the Sock, a "pickable" that names no room: the tag follows from the kind here too,
    // and the room may be left out.
    EXPECT_EQ(result.layout->levels[1].objects.at(0).tag, "Interactable");
    EXPECT_TRUE(result.layout->levels[2].objects.empty());
    // Find searches the house's own objects only, so the Cup of the first level is not found
    // through it.
    EXPECT_EQ(result.layout->Find("Cup"), nullptr);
}

// Each bad file names the file, the place and the problem.
TEST(HouseLayoutTest, ProblemsAreReportedWithFileAndPlace) {
    // One edit of kMinimal: the first occurrence of `from` becomes `to`, and the parse must then
    // end in `expected`.
    struct Case {
        std::string from;
        std::string to;
        // The whole error message, compared exactly; empty means that the edited text must still
        // be accepted.
        std::string expected;
    };
    const Case cases[] = {
        {R"("size": [0.2, 0.3, 0.2])", R"("size": [0.2, -1, 0.2])",
         "mini.json: objects[0].size: expected 3 sizes greater than 0"},
        {R"("kind": "breakable")", R"("kind": "vase")",
         "mini.json: objects[0].kind: unknown kind \"vase\""},
        {R"("room": "Hall", "position": [1, 0, 1])", R"("room": "Attic", "position": [1, 0, 1])",
         "mini.json: objects[0].room: no room named \"Attic\""},
        {R"("position": [1, 0, 1], "size")", R"("position": [9, 0, 1], "size")",
         "mini.json: objects[0].position: lies outside its room \"Hall\""},
        {R"(, "mass": 0.5)", "", "mini.json: objects[0].mass: a body that falls needs a mass"},
        {R"("at": 2, "width": 1)", R"("at": 3.8, "width": 1)",
         "mini.json: walls[0].doorways[0]: the doorway leaves the wall or overlaps the one before"},
        // Windows: on the wall, clear of each other and of the doorways, under the ceiling.
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 0.8, "width": 0.6, "sill": 0.9, "height": 1.2}, {"at": 3.3, "width": 0.8}])",
         ""},
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 3.8, "width": 0.6}])",
         "mini.json: walls[0].windows[0]: the window leaves the wall or overlaps the one before"},
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 0.8, "width": 0.8}, {"at": 1.0, "width": 0.3}])",
         "mini.json: walls[0].windows[1]: the window leaves the wall or overlaps the one before"},
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 1.4, "width": 0.6}])",
         "mini.json: walls[0].windows[0]: the window overlaps a doorway"},
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 0.7, "width": 0.6, "sill": 1.5, "height": 1.2}])",
         "mini.json: walls[0].windows[0]: the window reaches the ceiling"},
        {R"("door": "Front door"}])",
         R"("door": "Front door"}], "windows": [{"at": 0.7, "width": 0.6, "pane": 4}])",
         "mini.json: walls[0].windows[0].pane: unknown field"},
        {R"("patrols")", R"("garden": {"lawn": "#88bb55", "trees": [[9, 9]]}, "patrols")", ""},
        {R"("patrols")", R"("garden": {"trees": [[9]]}, "patrols")",
         "mini.json: garden.trees[0]: expected 2 numbers"},
        {R"("patrols")", R"("garden": {"hedge": "green"}, "patrols")",
         "mini.json: garden.hedge: expected a colour like \"#a0c4ff\""},
        {R"([[1, 0, 1], [3, 0, 3]])", R"([[1, 0, 1]])",
         "mini.json: patrols.granny: a route needs 2 points or more"},
        {R"("yaw": 90)", R"("yaw": "east")", "mini.json: starts.mischief.yaw: expected a number"},
        {R"("max": [4, 4])", R"("max": [4, 4], "ceiling": 3)",
         "mini.json: rooms[0].ceiling: unknown field"},
        {R"("max": [4, 4])", R"("max": [4, 4], "floorPattern": "wood")", ""},
        {R"("max": [4, 4])", R"("max": [4, 4], "floorPattern": "marble")",
         "mini.json: rooms[0].floorPattern: must be \"wood\" or \"tiles\""},
        {R"(, "mass": 0.5)", R"(, "mass": 0.5, "model": "vase", "modelYaw": 90, "modelTint": true)",
         ""},
        {R"(, "mass": 0.5)", R"(, "mass": 0.5, "modelTint": "yes")",
         "mini.json: objects[0].modelTint: must be true or false"},
        {R"({"name": "Vase")", R"({"nam": "Vase")", "mini.json: objects[0].nam: unknown field"},
        {R"({"name": "Vase")", R"({"n\u0000m": "Vase")",
         std::string("mini.json: objects[0].n\0m: unknown field", 40)},
        {R"("walls")", R"("wallz")", "mini.json: wallz: unknown field"},
        {R"({"objects": []}])", R"({"objects": []}, {"objects": []}])",
         "mini.json: levels: expected a list of 3 levels, one per story level"},
        {R"({"objects": []}])", R"({"things": []}])", "mini.json: levels[2].things: unknown field"},
        {R"({"objects": []}])", R"({}])", "mini.json: levels[2].objects: missing"},
        {R"("name": "Cup", "kind": "breakable")", R"("name": "Cup", "kind": "furniture")",
         "mini.json: levels[0].objects[0].kind: a level holds only breakables, pickables and "
         "tearables"},
        {R"("name": "Sock")", R"("name": "Vase")",
         "mini.json: levels[1].objects[0].name: repeats an earlier object"},
        {R"("position": [3, 0, 3])", R"("position": [9, 0, 3])",
         "mini.json: levels[0].objects[0].position: lies outside its room \"Hall\""},
        {R"("max": [4, 4]}])", R"("max": [4, 4]}])", ""},
        {R"(]}],)", R"(]}])", "mini.json: line 3: not valid JSON"},
        {R"("yaw": 90)", R"("yaw": 1e400)",
         "mini.json: not valid JSON (number overflow parsing '1e400')"},
        // Beyond float, or so far that differences of coordinates would not be finite.
        {R"("max": [4, 4])", R"("max": [3e38, 4])",
         "mini.json: rooms[0].max[0]: expected a number from -1000000 to 1000000"},
    };
    for (const Case& c : cases) {
        std::string text = kMinimal;
        // Finds the first occurrence only: replacing "kind": "breakable" changes the Vase and
        // leaves the Cup alone, which is why a case aimed at the Cup includes its name in `from`.
        const auto at = text.find(c.from);
        // If kMinimal's wording changes and a case no longer matches, the test stops here with the
        // lost text, before replace is called with an invalid position.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        const auto result = content::ParseHouseLayout(text, "mini.json");
        if (c.expected.empty()) {
            EXPECT_TRUE(result.layout) << result.error;
        } else {
            EXPECT_FALSE(result.layout) << c.expected;
            EXPECT_EQ(result.error, c.expected);
        }
    }
    // A file that cannot be read has no place to report, so the message holds just the path and
    // the problem.
    EXPECT_EQ(content::LoadHouseLayout("no/such/house.json").error,
              "no/such/house.json: cannot be read");
}

// Thousands of objects would take minutes to build and bake: the count is refused before any
// object is read, for the house's own and for its levels' together.
TEST(HouseLayoutTest, AHouseWithTooManyObjectsIsRefusedAtOnce) {
    // Writes a JSON list of `count` valid breakables, or "[]" for none. The index makes every name
    // different, because a repeated name would be refused for another reason than the count.
    auto objects = [](std::size_t count, const std::string& prefix) {
        std::string list;
        for (std::size_t i = 0; i < count; ++i) {
            list += std::string(i == 0 ? "" : ", ") + R"({"name": ")" + prefix + std::to_string(i) +
                    R"(", "kind": "breakable", "room": "Hall", "position": [1, 0, 1], "size": )"
                    R"([0.1, 0.1, 0.1], "mass": 0.1})";
        }
        return "[" + list + "]";
    };
    // Puts `own` objects in place of the Vase and `inLevel` objects in the empty third level. The
    // Cup and the Sock stay in the first two levels, so the total is own + inLevel + 2.
    auto house = [&](std::size_t own, std::size_t inLevel) {
        std::string text = kMinimal;
        const auto start = text.find(R"([{"name": "Vase")");
        // The search for the end begins at the list's own start, and + 2 takes in the closing
        // brace and bracket but leaves the comma that separates "objects" from "levels".
        text.replace(start, text.find("}],", start) + 2 - start, objects(own, "Vase"));
        const std::string lastLevel = R"({"objects": []}])";
        text.replace(text.find(lastLevel), lastLevel.size(),
                     R"({"objects": )" + objects(inLevel, "Cup") + "}]");
        return content::ParseHouseLayout(text, "mini.json");
    };
    // Exactly at the limit: 998 own objects plus Cup and Sock make 1000, which is still accepted.
    // The message's second parse runs only if the check fails.
    EXPECT_TRUE(house(content::kMaxHouseObjects - 2, 0).layout) << house(998, 0).error;
    EXPECT_EQ(house(content::kMaxHouseObjects + 1, 0).error,
              "mini.json: objects: the house holds more than 1000 objects with its levels");
    // 998 own, Cup, Sock and one more make 1001. The error names the third level, where the total
    // passes the limit, and not the house's own list.
    EXPECT_EQ(house(content::kMaxHouseObjects - 2, 1).error,
              "mini.json: levels[2].objects: the house holds more than 1000 objects with its "
              "levels");
    EXPECT_EQ(house(50000, 0).error,
              "mini.json: objects: the house holds more than 1000 objects with its levels");
}

}  // namespace
