#include <gtest/gtest.h>

#include <cmath>

#include "Harness.h"
#include "NavScenes.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

using namespace engine;
using testing_support::Harness;

namespace {

class NavMeshAgentTest : public ::testing::Test {
protected:
    // A 12 m room cut by a wall from z = -4 to z = 6: the way from west to east goes round
    // its south end.
    void SetUp() override {
        h.Build([&](Scene& s) {
            nav_test::Floor(s, 12.0f, 12.0f);
            nav_test::Block(s, {0.0f, 0.0f, 1.0f}, {0.4f, 2.5f, 10.0f});
            auto& o = s.CreateObject("Granny");
            o.transform().SetPosition({-4.0f, 0.0f, 2.0f});
            agent = &o.AddComponent<NavMeshAgent>();
            agent->speed = 3.0f;
            agent->stoppingDistance = 0.5f;
        });
        ASSERT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
    }
    Harness h;
    NavMeshAgent* agent = nullptr;
};

TEST_F(NavMeshAgentTest, WalksRoundTheWallAndStopsWithinItsStoppingDistance) {
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    const Vector3 goal{4.0f, 0.0f, 2.0f};
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_FALSE(agent->pathPending());
    EXPECT_TRUE(agent->hasPath());
    // Round the south end of the wall: much longer than the 8 m straight line.
    EXPECT_GT(agent->remainingDistance(), 13.0f);

    Transform& body = agent->transform();
    float lowestZ = body.position().z;
    Vector3 lastHeading{0.0f};
    for (int frame = 0; frame < 90 * 12; ++frame) {
        h.Step();
        const Vector3 p = body.position();
        lowestZ = std::min(lowestZ, p.z);
        ASSERT_FALSE(std::abs(p.x) < 0.2f && p.z > -4.0f) << "walked through the wall at z " << p.z;
        ASSERT_LE(Magnitude(agent->velocity()), agent->speed + 1e-3f);
        if (Magnitude(agent->velocity()) > 0.5f) lastHeading = Normalized(agent->velocity());
    }
    EXPECT_LT(lowestZ, -4.0f);
    const float left = Distance(body.position(), goal);
    EXPECT_LE(left, agent->stoppingDistance + 0.05f);
    EXPECT_GT(left, agent->stoppingDistance - 0.1f) << "stops at its distance, not on the point";
    EXPECT_LE(agent->remainingDistance(), agent->stoppingDistance + 0.05f);
    EXPECT_NEAR(Magnitude(agent->velocity()), 0.0f, 1e-3f);
    // It turned to face the way it walked last.
    EXPECT_GT(glm::dot(body.forward(), lastHeading), 0.95f);
}

TEST_F(NavMeshAgentTest, StoppedAgentKeepsItsPathAndResetPathClearsIt) {
    ASSERT_TRUE(agent->SetDestination({-4.0f, 0.0f, -4.0f}));
    agent->updateRotation = false;
    h.Step(90);
    const Vector3 walked = agent->transform().position();
    EXPECT_LT(walked.z, 1.0f);
    EXPECT_EQ(agent->transform().rotation(), kIdentity);

    agent->SetIsStopped(true);
    h.Step(90);  // brakes to a stand within a second
    const Vector3 halted = agent->transform().position();
    h.Step(30);
    EXPECT_EQ(agent->transform().position(), halted);
    EXPECT_TRUE(agent->hasPath());
    EXPECT_GT(agent->remainingDistance(), 1.0f);

    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    agent->SetIsStopped(false);
    h.Step(30);
    EXPECT_EQ(agent->transform().position(), halted);

    // Targets off the mesh are refused and leave the agent as it was.
    EXPECT_FALSE(agent->SetDestination({40.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(agent->hasPath());
    // Warp puts it on the mesh elsewhere; moving the transform by hand does too.
    ASSERT_TRUE(agent->Warp({3.0f, 0.0f, 3.0f}));
    EXPECT_NEAR(Distance(agent->transform().position(), {3.0f, 0.0f, 3.0f}), 0.0f, 0.05f);
    agent->transform().SetPosition({-3.0f, 0.0f, -3.0f});
    ASSERT_TRUE(agent->SetDestination({-3.0f, 0.0f, 3.0f}));
    EXPECT_NEAR(agent->remainingDistance(), 6.0f, 0.1f);
}

TEST(NavMeshAgentOffMeshTest, AnAgentWithoutABakedMeshRefusesDestinationsWithOneLine) {
    Harness h;
    NavMeshAgent* agent = nullptr;
    h.Build([&](Scene& s) { agent = &s.CreateObject("Dog").AddComponent<NavMeshAgent>(); });
    EXPECT_FALSE(agent->SetDestination({1.0f, 0.0f, 1.0f}));
    EXPECT_FALSE(agent->SetDestination({1.0f, 0.0f, 1.0f}));
    EXPECT_EQ(h.log().CountAtLeast(LogLevel::Error), 1);
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    h.Step(3);
    EXPECT_EQ(agent->transform().position(), Vector3(0.0f));
}

}  // namespace
