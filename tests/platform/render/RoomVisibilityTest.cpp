// The walk through a building's rooms: which rooms and whether the outside a camera can see,
// and which shapes it may leave out.

#include "platform/render/RoomVisibility.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

namespace {

using engine::CellLayout;
using engine::kOutsideCell;
using engine::RoomVisibility;
using engine::Vector3;

constexpr float kFieldOfView = 60.0f;
constexpr float kAspect = 4.0f / 3.0f;
constexpr float kNear = 0.05f;

// Two rooms side by side, 4 m square and 2.6 m high: the west one (cell 0) with a window in its
// south wall, a doorway between them in the wall at x = 4.
CellLayout TwoRooms() {
    CellLayout layout;
    layout.wallThickness = 0.15f;
    layout.cells = {{{0, -0.1f, 0}, {4, 2.7f, 4}}, {{4, -0.1f, 0}, {8, 2.7f, 4}}};
    layout.portals.push_back(
        {{Vector3{4, 0, 1.5f}, Vector3{4, 0, 2.5f}, Vector3{4, 2, 2.5f}, Vector3{4, 2, 1.5f}},
         0,
         1});
    layout.portals.push_back(
        {{Vector3{1.5f, 1, 0}, Vector3{2.5f, 1, 0}, Vector3{2.5f, 2, 0}, Vector3{1.5f, 2, 0}},
         0,
         kOutsideCell});
    return layout;
}

// The renderer's view-projection of a camera at `eye` looking along `forward`.
engine::Matrix4 ViewProjection(const Vector3& eye, const Vector3& forward) {
    const engine::Matrix4 projection =
        glm::perspective(kFieldOfView * engine::kDeg2Rad, kAspect, kNear, 200.0f);
    return projection * glm::lookAt(eye, eye + forward, Vector3(0, 1, 0));
}

RoomVisibility Walk(const CellLayout& layout, const Vector3& eye, const Vector3& forward) {
    RoomVisibility v;
    v.Update(layout, ViewProjection(eye, forward), eye,
             RoomVisibility::NearReach(kFieldOfView, kAspect, kNear));
    return v;
}

struct Sight {
    std::string what;
    Vector3 eye;
    Vector3 forward;
    bool culling;
    bool west, east, outside;
};

TEST(RoomVisibility, TheWalkReachesTheRoomsAndTheOutsideThatTheViewCanSee) {
    const CellLayout layout = TwoRooms();
    const Sight sights[] = {
        {"west room, facing the doorway", {2, 1, 2}, {1, 0, 0}, true, true, true, false},
        {"west room, back to the doorway", {2, 1, 2}, {-1, 0, 0}, true, true, false, false},
        {"west room, facing the window", {2, 1.2f, 2}, {0, 0.2f, -1}, true, true, false, true},
        {"west room, facing the east wall beside the doorway",
         {3, 1, 3.6f},
         {1, 0, 0.2f},
         true,
         true,
         false,
         false},
        // Through the doorway the view is narrowed: the window, off to one side, stays unseen.
        {"east room, facing the doorway from afar",
         {7.5f, 1.5f, 2},
         {-1, 0, 0},
         true,
         true,
         true,
         false},
        // From nearer, the west room's window lies within the doorway's rectangle.
        {"east room, looking through the doorway at the window",
         {4.6f, 1.3f, 2.2f},
         {-0.7f, 0.05f, -1},
         true,
         true,
         true,
         true},
        {"standing in the doorway", {4, 0.3f, 2}, {0, 0, 1}, true, true, true, false},
        // The near plane may reach through the wall.
        {"in the west room, right against the wall",
         {3.99f, 1, 3.5f},
         {0, 0, 1},
         true,
         true,
         true,
         false},
        {"outside the house", {2, 1, -5}, {0, 0, 1}, false, true, true, true},
        {"above the roof", {4, 6, 2}, {0, -1, 0.01f}, false, true, true, true},
    };
    for (const Sight& s : sights) {
        SCOPED_TRACE(s.what);
        const RoomVisibility v = Walk(layout, s.eye, glm::normalize(s.forward));
        EXPECT_EQ(v.culling(), s.culling);
        EXPECT_EQ(v.cellSeen(0), s.west);
        EXPECT_EQ(v.cellSeen(1), s.east);
        EXPECT_EQ(v.outsideSeen(), s.outside);
    }
}

TEST(RoomVisibility, TheSkyShowsOnlyWithinTheWindowsRectangle) {
    const CellLayout layout = TwoRooms();
    const RoomVisibility v = Walk(layout, {2, 1.5f, 3}, {0, 0, -1});
    ASSERT_TRUE(v.outsideSeen());
    const engine::ScreenRect r = v.outsideRect();
    // The window (1.5..2.5 across, 1..2 up) 3 m ahead: about a fifth of the screen each way.
    EXPECT_GT(r.min.x, -0.4f);
    EXPECT_LT(r.max.x, 0.4f);
    EXPECT_GT(r.min.y, -0.5f);
    EXPECT_LT(r.max.y, 0.5f);
    EXPECT_FALSE(r.empty());
    // Without culling the whole screen may show the sky.
    RoomVisibility none;
    none.Clear();
    EXPECT_FALSE(none.outsideRect().empty());
    EXPECT_EQ(none.outsideRect().min, engine::Vector2(-1.0f));
}

TEST(RoomVisibility, ShapesAreLeftOutByTheRoomsTheyStandIn) {
    const CellLayout layout = TwoRooms();
    // Facing the window, back to the doorway: the west room and the outside are seen.
    const RoomVisibility v = Walk(layout, {2, 1.2f, 2}, {0, 0.2f, -1});
    ASSERT_FALSE(v.cellSeen(1));
    ASSERT_TRUE(v.outsideSeen());
    struct Box {
        std::string what;
        Vector3 centre, half;
        bool shown;
    };
    const Box boxes[] = {
        {"a chair in the west room", {1, 0.5f, 1}, {0.3f, 0.5f, 0.3f}, true},
        {"a chair in the east room", {6, 0.5f, 1}, {0.3f, 0.5f, 0.3f}, false},
        {"the wall between the rooms", {4, 1.3f, 2}, {0.075f, 1.3f, 2}, true},
        {"the east room's floor, flush with its cell", {6, -0.05f, 2}, {2, 0.05f, 2}, false},
        {"the east room's ceiling, flush with its cell", {6, 2.65f, 2}, {2, 0.05f, 2}, false},
        {"a tree in the garden, beyond the window", {2, 2, -6}, {1, 2, 1}, true},
        {"a tree in the garden, off to the side", {7, 2, -6}, {1, 2, 1}, false},
    };
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(v.Shows(b.centre, b.half), b.shown);
    }
    // With the window out of sight the garden is left out too, and the half-outside wall.
    const RoomVisibility inward = Walk(layout, {2, 1, 2}, {-1, 0, 0});
    ASSERT_FALSE(inward.outsideSeen());
    EXPECT_FALSE(inward.Shows({2, 2, -6}, {1, 2, 1}));
    EXPECT_FALSE(inward.Shows({8, 1.3f, 2}, {0.075f, 1.3f, 2}));
    EXPECT_TRUE(inward.Shows({1, 0.5f, 1}, {0.3f, 0.5f, 0.3f}));
}

TEST(RoomVisibility, ShapesOfARoomSeenThroughADoorwayAreLeftOutBesideIt) {
    // From the west room's far side, through the doorway 3 m ahead.
    const RoomVisibility v = Walk(TwoRooms(), {1, 1, 2}, {1, 0, 0});
    ASSERT_TRUE(v.cellSeen(1));
    EXPECT_TRUE(v.Shows({6, 0.5f, 2}, {0.3f, 0.5f, 0.3f}));         // in line with it
    EXPECT_FALSE(v.Shows({7.5f, 0.5f, 0.4f}, {0.3f, 0.5f, 0.3f}));  // in the corner beside it
    EXPECT_TRUE(v.Shows({2, 0.5f, 0.4f}, {0.3f, 0.5f, 0.3f}));      // in the camera's own room
    // What reaches back past the camera may cover any part of the screen.
    EXPECT_TRUE(v.Shows({6, 1.3f, 0.4f}, {5.5f, 1.3f, 0.3f}));
}

TEST(RoomVisibility, ACameraOutsideEveryCellLeavesNothingOut) {
    const RoomVisibility v = Walk(TwoRooms(), {2, 1, -5}, {0, 0, 1});
    EXPECT_FALSE(v.culling());
    EXPECT_TRUE(v.Shows({6, 0.5f, 1}, {0.3f, 0.5f, 0.3f}));
    const RoomVisibility empty = Walk(CellLayout{}, {2, 1, 2}, {1, 0, 0});
    EXPECT_FALSE(empty.culling());
}

}  // namespace
