/*
 * Tests how gates in doorways steer a navigation agent and the path queries. The fixture bakes a
 * mesh of two rooms, and each test opens or shuts gates and then checks the planned path, the
 * walked route, or both. Shutting a gate does not need a new bake: agents that keep to gates
 * replan around it, while other agents and the static queries ignore it unless the gate blocks
 * everyone. Path lengths tell the routes apart, since the far doorway makes the way much longer
 * than the near one.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "NavScenes.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Two rooms side by side, west and east of a wall at x = 0, joined by a doorway at z = 3
// (the near one) and one at z = -3 (the far one), each with a gate. The agent keeps to gates.
class NavMeshGateTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.Build([&](Scene& s) {
            nav_test::Floor(s, 12.0f, 12.0f);
            // The three blocks span z from -6 to -3.7, -2.3 to 2.3 and 3.7 to 6, leaving two gaps
            // 1.4 m wide centred on -3 and 3. Gate() uses the same width, so changing one means
            // changing the other.
            nav_test::Block(s, {0.0f, 0.0f, -4.85f}, {0.3f, 2.5f, 2.3f});
            nav_test::Block(s, {0.0f, 0.0f, 0.0f}, {0.3f, 2.5f, 4.6f});
            nav_test::Block(s, {0.0f, 0.0f, 4.85f}, {0.3f, 2.5f, 2.3f});
            near = &Gate(s, 3.0f);
            far = &Gate(s, -3.0f);
            auto& o = s.CreateObject("Granny");
            o.transform().SetPosition({-4.0f, 0.0f, 3.0f});
            agent = &o.AddComponent<NavMeshAgent>();
            agent->speed = 3.0f;
            agent->stoppingDistance = 0.3f;
            agent->keepsToGates = true;
        });
        ASSERT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
        h.Step();
    }
    static NavMeshGate& Gate(Scene& s, float z) {
        auto& o = s.CreateObject("Doorway");
        o.transform().SetPosition({0.0f, 0.0f, z});
        auto& gate = o.AddComponent<NavMeshGate>();
        // Raised by half its height, so the box stands on the floor and reaches from y = 0 to 2.
        gate.center = {0.0f, 1.0f, 0.0f};
        gate.size = {0.7f, 2.0f, 1.4f};
        return gate;
    }
    // Walks for `seconds`; false as soon as the agent stands in the doorway at z.
    bool WalkWithoutCrossingAt(float seconds, float z) {
        // The harness runs 90 frames a second. At 3 m/s the agent moves about 0.03 m per frame, so
        // it cannot jump over the 0.2 m band tested below.
        for (int frame = 0; frame < static_cast<int>(seconds * 90.0f); ++frame) {
            h.Step();
            const Vector3 p = agent->transform().position();
            if (std::abs(p.x) < 0.1f && std::abs(p.z - z) < 1.0f) return false;
        }
        return true;
    }
    float LeftToGoal() const { return Distance(agent->transform().position(), kGoal); }

    // Straight across from the start through the near doorway, 8 m away. By the far doorway it is
    // roughly 14 m, which is where the path limits in the tests come from.
    static constexpr Vector3 kGoal{4.0f, 0.0f, 3.0f};
    Harness h;
    NavMeshAgent* agent = nullptr;
    NavMeshGate* near = nullptr;
    NavMeshGate* far = nullptr;
};

TEST_F(NavMeshGateTest, EachGateTakesItsOwnArea) {
    EXPECT_GT(near->area(), 0);
    EXPECT_GT(far->area(), 0);
    EXPECT_NE(near->area(), far->area());
    EXPECT_TRUE(near->open());
}

TEST_F(NavMeshGateTest, AShutGateSendsTheAgentRoundAndTwoShutGatesHoldItAtOne) {
    struct Case {
        const char* what;
        bool nearOpen;
        bool farOpen;
        float pathAtLeast;
        float pathAtMost;
    };
    for (const Case& c :
         {Case{"both open: the near doorway", true, true, 7.5f, 9.0f},
          Case{"the near one shut: round by the far one", false, true, 13.0f, 20.0f}}) {
        SCOPED_TRACE(c.what);
        near->SetOpen(c.nearOpen);
        far->SetOpen(c.farOpen);
        // Puts the agent back at the start, so the distances of both cases are measured from the
        // same point.
        agent->Warp({-4.0f, 0.0f, 3.0f});
        ASSERT_TRUE(agent->SetDestination(kGoal));
        EXPECT_FALSE(agent->pathPartial());
        EXPECT_GE(agent->remainingDistance(), c.pathAtLeast);
        EXPECT_LE(agent->remainingDistance(), c.pathAtMost);
    }

    // Both shut: it walks up to the near gate and waits there, on its own side.
    near->SetOpen(false);
    far->SetOpen(false);
    agent->Warp({-4.0f, 0.0f, 3.0f});
    // A goal behind shut gates is still accepted; only pathPartial() tells that the path stops
    // short of it.
    ASSERT_TRUE(agent->SetDestination(kGoal));
    EXPECT_TRUE(agent->pathPartial());
    EXPECT_TRUE(WalkWithoutCrossingAt(6.0f, 3.0f));
    EXPECT_LT(agent->transform().position().x, 0.0f);
    EXPECT_LT(Distance(agent->transform().position(), Vector3(0.0f, 0.0f, 3.0f)), 1.2f);

    // Opened again, the waiting agent goes on through it.
    near->SetOpen(true);
    // No new destination is set: opening the gate must be enough to make the waiting agent replan.
    // The distance check ends the loop early once it arrives.
    for (int frame = 0; frame < 90 * 4 && LeftToGoal() > 0.5f; ++frame) h.Step();
    EXPECT_LT(LeftToGoal(), 0.5f);
}

TEST_F(NavMeshGateTest, AGateShutOnTheWayMakesTheAgentGoRound) {
    ASSERT_TRUE(agent->SetDestination(kGoal));
    // Half a second at 3 m/s is at most 1.5 m, so the agent is still well west of the wall when
    // the gate shuts.
    h.Advance(0.5);  // on its way to the near doorway
    near->SetOpen(false);
    EXPECT_TRUE(WalkWithoutCrossingAt(12.0f, 3.0f));
    EXPECT_LT(LeftToGoal(), 0.5f) << "arrived the long way, through the far doorway";
}

TEST_F(NavMeshGateTest, AnAgentThatDoesNotKeepToGatesAndThePathQueriesWalkThroughShutOnes) {
    near->SetOpen(false);
    far->SetOpen(false);
    NavMeshPath path;
    // The static query has no agent and therefore no keepsToGates setting; an ordinary shut gate
    // does not stop it.
    EXPECT_TRUE(NavMesh::CalculatePath({-4.0f, 0.0f, 3.0f}, kGoal, path));
    agent->keepsToGates = false;
    ASSERT_TRUE(agent->SetDestination(kGoal));
    EXPECT_FALSE(agent->pathPartial());
    for (int frame = 0; frame < 90 * 5 && LeftToGoal() > 0.5f; ++frame) h.Step();
    EXPECT_LT(LeftToGoal(), 0.5f);
}

TEST_F(NavMeshGateTest, AGateThatBlocksEveryoneIsOffEveryPathWhileShut) {
    near->blocksEveryone = true;
    near->SetOpen(false);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath({-4.0f, 0.0f, 3.0f}, kGoal, path));
    // The query gives only corners, so the length is the sum of the straight pieces between them.
    float length = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        length += Distance(path.corners[i - 1], path.corners[i]);
    }
    EXPECT_GT(length, 13.0f) << "round by the far doorway";
    // The doorway's floor itself drops out of the mesh queries, not just the paths leading through
    // it.
    EXPECT_FALSE(NavMesh::SamplePosition({0.0f, 0.0f, 3.0f}, 0.2f).has_value());
    near->SetOpen(true);
    ASSERT_TRUE(NavMesh::CalculatePath({-4.0f, 0.0f, 3.0f}, kGoal, path));
    // Only start and goal remain, so the path has no bend.
    EXPECT_EQ(path.corners.size(), 2u) << "straight through again";
}

}  // namespace
