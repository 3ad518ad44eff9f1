/*
 * Tests baking a navigation mesh from scene sources, finding the nearest point on it, and finding
 * paths across it. Each test builds a scene of floors and blocks, bakes it, and only then queries
 * the result; baking comes first because the queries work on the baked mesh. Some calls go through
 * the mesh object and others through static functions that use the current mesh. Failed bakes and
 * failed queries are checked as closely as successful ones, including what they leave behind.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Harness.h"
#include "NavScenes.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"

using namespace engine;
using testing_support::Harness;

namespace {

class NavMeshTest : public ::testing::Test {
protected:
    // A 10 m floor with a table-like block whose top is 0.8 m up.
    void SetUp() override {
        h.Build([](Scene& s) {
            nav_test::Floor(s, 10.0f, 10.0f);
            nav_test::Block(s, {-2.0f, 0.0f, 0.0f}, {1.0f, 0.8f, 1.0f});
        });
        mesh = &h.scene().GetOrAddSystem<NavMesh>();
        ASSERT_TRUE(mesh->Bake());
        // The tests mix static calls with calls on this object, so both have to mean the same
        // mesh.
        ASSERT_EQ(NavMesh::Current(), mesh);
    }
    Harness h;
    NavMesh* mesh = nullptr;
};

TEST_F(NavMeshTest, SamplePositionHonoursTheTrueDistance) {
    // Off the floor's corner the nearest mesh point is the mesh's corner, about 0.85 m in
    // from the query point on both axes: inside the search box of any radius above 0.85,
    // but farther than such a radius.
    const Vector3 offCorner{5.45f, 0.0f, 5.45f};
    const auto corner = mesh->Sample(offCorner, 3.0f);
    ASSERT_TRUE(corner);
    EXPECT_NEAR(corner->position.x, corner->position.z, 0.05f);
    const float d = corner->distance;
    // With gaps of about 0.85 on each axis, the distance is about 1.2. A radius of d - 0.05
    // therefore exceeds each gap but not the distance, which makes the first case below a real
    // test of round against square search.
    ASSERT_LT(offCorner.x - corner->position.x, d - 0.05f);

    struct Case {
        const char* what;
        Vector3 point;
        float radius;
        bool found;
    };
    // The table top has no mesh of its own, and the floor lies 0.8 m below it, out of reach of a
    // 0.2 radius. Hits are expected at floor height.
    const std::vector<Case> cases = {
        {"diagonally off the corner, just short", offCorner, d - 0.05f, false},
        {"diagonally off the corner, just enough", offCorner, d + 0.05f, true},
        {"0.5 m above the floor, radius 0.4", {1.0f, 0.5f, 1.0f}, 0.4f, false},
        {"0.5 m above the floor, radius 0.6", {1.0f, 0.5f, 1.0f}, 0.6f, true},
        {"on the table top, radius 0.2", {-2.0f, 0.8f, 0.0f}, 0.2f, false},
        {"far away", {40.0f, 0.0f, 0.0f}, 10.0f, false},
        {"negative radius", {1.0f, 0.0f, 1.0f}, -1.0f, false},
    };
    for (const Case& c : cases) {
        const std::optional<NavMeshHit> hit = NavMesh::SamplePosition(c.point, c.radius);
        ASSERT_EQ(hit.has_value(), c.found) << c.what;
        // A miss that was expected has no hit to look into.
        if (!hit) continue;
        EXPECT_LE(hit->distance, c.radius) << c.what;
        EXPECT_NEAR(hit->distance, Distance(c.point, hit->position), 1e-4f) << c.what;
        EXPECT_NEAR(hit->position.y, 0.0f, 0.05f) << c.what;
    }
    // Above the floor, the nearest point is straight below.
    const auto below = mesh->Sample({1.0f, 0.5f, 1.0f}, 0.6f);
    ASSERT_TRUE(below);
    EXPECT_NEAR(below->position.x, 1.0f, 1e-3f);
    EXPECT_NEAR(below->distance, 0.5f, 0.02f);
}

TEST(NavMeshSampleTest, AWideSearchOverACrowdedMeshFindsTheSameNearestPointAsANarrowOne) {
    // A 40 m floor with a grid of posts: over a thousand polygons, hundreds in a 10 m box.
    Harness h;
    h.Build([](Scene& s) {
        nav_test::Floor(s, 40.0f, 40.0f);
        for (int i = 0; i < 16; ++i) {
            for (int j = 0; j < 16; ++j) {
                // 16 by 16 posts, 2.5 m apart, from -18.75 to 18.75 on both axes.
                nav_test::Block(s, {-18.75f + 2.5f * i, 0.0f, -18.75f + 2.5f * j},
                                {0.6f, 1.0f, 0.6f});
            }
        }
    });
    auto& mesh = h.scene().GetOrAddSystem<NavMesh>();
    ASSERT_TRUE(mesh.Bake());
    int compared = 0;
    // Steps of 1.3 and 1.7 do not match the 2.5 m spacing, so the points fall at varying places
    // around the posts.
    for (float x = -19.0f; x < 19.0f; x += 1.3f) {
        for (float z = -19.0f; z < 19.0f; z += 1.7f) {
            const Vector3 p{x, 0.5f, z};
            const auto narrow = mesh.Sample(p, 1.0f);
            const auto wide = mesh.Sample(p, 10.0f);
            ASSERT_TRUE(wide);
            // Near a post or the edge, nothing may lie within 1 m, and then there is nothing to
            // compare. The count after the loops makes sure that enough of the roughly 690 points
            // were compared for the test to mean something.
            if (!narrow) continue;
            ++compared;
            ASSERT_NEAR(wide->distance, narrow->distance, 1e-4f) << "at " << x << ", " << z;
        }
    }
    EXPECT_GT(compared, 100);
}

TEST_F(NavMeshTest, PathsGoRoundObstaclesAndReportWhatTheyReach) {
    NavMeshPath path;
    ASSERT_TRUE(mesh->FindPath({-4.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Complete);
    // Start, goal and at least one bend between them.
    ASSERT_GE(path.corners.size(), 3u) << "the table stands on the straight line";
    for (const Vector3& c : path.corners) {
        const bool underTable = std::abs(c.x + 2.0f) < 0.5f && std::abs(c.z) < 0.5f;
        EXPECT_FALSE(underTable);
    }
    EXPECT_NEAR(Distance(path.corners.back(), {0.0f, 0.0f, 0.0f}), 0.0f, 0.05f);

    // Off the mesh (beyond the snapping box): no path at all.
    EXPECT_FALSE(mesh->FindPath({-4.0f, 0.0f, 0.0f}, {30.0f, 0.0f, 0.0f}, path));
    EXPECT_EQ(path.status, NavPathStatus::Invalid);
    EXPECT_TRUE(path.corners.empty());
}

TEST(NavMeshBakeTest, BadSettingsAndMissingFloorsFailWithOneLineAndKeepTheOldMesh) {
    Harness h;
    h.Build([](Scene& s) { nav_test::Floor(s, 6.0f, 6.0f); });
    auto& mesh = h.scene().GetOrAddSystem<NavMesh>();
    ASSERT_TRUE(mesh.Bake());
    // Serves as the sign that a failed bake left the first mesh in place.
    const int polygons = mesh.polygonCount();
    EXPECT_GT(polygons, 0);

    struct Case {
        NavMeshBuildSettings settings;
        std::string fragment;
    };
    // Each case starts from the default settings and spoils a single one, so the message can be
    // traced to that value.
    std::vector<Case> cases(4);
    cases[0].settings.cellSize = 0.0f;
    cases[0].fragment = "cell size";
    cases[1].settings.vertsPerPoly = 9;
    cases[1].fragment = "verts per poly";
    cases[2].settings.agentMaxSlope = 90.0f;
    cases[2].fragment = "max slope";
    cases[3].settings.cellSize = 0.001f;  // 6 m at 1 mm is more than one tile can hold
    cases[3].fragment = "larger cell size";
    for (const Case& c : cases) {
        // Starts each case with an empty log; otherwise errors from earlier cases would add to the
        // count of one.
        h.log().Clear();
        EXPECT_FALSE(mesh.Bake(c.settings)) << c.fragment;
        EXPECT_EQ(h.log().CountAtLeast(LogLevel::Error), 1) << c.fragment;
        EXPECT_TRUE(h.log().Contains(c.fragment)) << c.fragment;
        EXPECT_EQ(mesh.polygonCount(), polygons);
    }
}

TEST(NavMeshBakeTest, AnObstacleWithABoxColliderBlocksTheColliderBox) {
    Harness h;
    h.Build([](Scene& s) {
        nav_test::Floor(s, 10.0f, 10.0f);
        // The source's own box is the default 1 m cube; the collider's 3 m box is what counts.
        auto& wardrobe = nav_test::Block(s, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
        wardrobe.AddComponent<BoxCollider>().size = {3.0f, 1.0f, 3.0f};
    });
    auto& mesh = h.scene().GetOrAddSystem<NavMesh>();
    ASSERT_TRUE(mesh.Bake());
    // x = 1.2 is inside the collider's box, which reaches 1.5, but outside the source's own cube,
    // which reaches 0.5. It would be free floor if the wrong box were used.
    EXPECT_FALSE(mesh.Sample({1.2f, 0.0f, 0.0f}, 0.1f));
    EXPECT_TRUE(mesh.Sample({2.0f, 0.0f, 0.0f}, 0.1f));
}

TEST(NavMeshBakeTest, ASceneWithoutWalkableSourcesHasNoMesh) {
    Harness bare;
    // An obstacle only takes floor away, so with no floor there is nothing to bake.
    bare.Build([](Scene& s) { nav_test::Block(s, {0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}); });
    auto& empty = bare.scene().GetOrAddSystem<NavMesh>();
    EXPECT_FALSE(empty.Bake());
    EXPECT_TRUE(bare.log().Contains("no walkable source"));
    // After the failed bake, even a wide search has to report no hit.
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 0.0f}, 5.0f));
}

}  // namespace
