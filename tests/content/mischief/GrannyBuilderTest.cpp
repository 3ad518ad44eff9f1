/*
 * Builds the shipped house with a small cast around Granny and checks how
 * content::mischief::AddGranny connects her to it. The fixture's constructor loads the layout,
 * fills the scene and runs one step; each test then reads the finished wiring through the pointers
 * kept there. One test follows her references and her patrol points over the navigation mesh, the
 * other lets time pass until she walks and then starts a chase.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "content/HouseBuilder.h"
#include "content/HouseLayout.h"
#include "content/mischief/GrannyBuilder.h"
#include "mischief/GameplayManager02.h"
#include "mischief/GrannyMovementScene02.h"
#include "mischief/HidingBox.h"
#include "mischief/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/character/CharacterController.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"

using namespace engine;

namespace {

// The shipped house with the cat, its camera, one hiding box and the scene manager, and
// Granny added as the mischief scene adds her.
class GrannyBuilderTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture for each test, so the chase started in one cannot affect the
    // other. A failed load is reported with EXPECT because fatal assertions cannot be used in a
    // constructor.
    GrannyBuilderTest() {
        auto loaded = content::LoadHouseLayout("assets/house.json");
        EXPECT_TRUE(loaded.layout) << loaded.error;
        if (loaded.layout) layout = *loaded.layout;
        h.Build([&](Scene& s) {
            content::BuildHouse(s, layout);
            SceneObject& cat = s.CreateObject("Cat");
            cat.SetTag("Player");
            cat.transform().SetPosition(layout.starts.at("mischief").position);
            cat.AddComponent<CharacterController>();
            camera = &s.CreateObject("Main Camera", &cat.transform()).transform();
            box = &s.CreateObject("Wardrobe").AddComponent<HidingBox>();
            manager = &s.CreateObject("GameplayManager").AddComponent<GameplayManager02>();
            // Added last, when cat, hiding box and manager already exist. Only the camera is
            // handed over; the tests check that she is connected to the others without their being
            // passed.
            granny = &content::mischief::AddGranny(s, layout, *camera);
        });
        h.Step();
    }

    testing_support::Harness h{1.0 / 30.0};
    content::HouseLayout layout;
    // These point at parts of the scene, which the fixture does not own through them; they are
    // null until the build callback has run.
    Transform* camera = nullptr;
    HidingBox* box = nullptr;
    GameplayManager02* manager = nullptr;
    GrannyMovementScene02* granny = nullptr;
};

TEST_F(GrannyBuilderTest, SheIsWiredToTheSceneAndEveryPatrolPointIsReachable) {
    EXPECT_EQ(manager->Granny.get(), granny);
    EXPECT_EQ(GrannyMovementScene02::instance.get(), granny);
    ASSERT_TRUE(granny->cat);
    EXPECT_TRUE(granny->cat->sceneObject().CompareTag("Player"));
    EXPECT_EQ(granny->followCamera.get(), camera);
    ASSERT_EQ(granny->hidingBoxes.size(), 1u);
    EXPECT_EQ(granny->hidingBoxes[0].get(), box);
    EXPECT_TRUE(granny->sceneObject().CompareTag("Granny"));
    ASSERT_TRUE(granny->agent);
    // Granny hangs below the object with the agent, so it is the agent's transform that gives her
    // place on the floor and the agent that gives her speed.
    EXPECT_EQ(granny->transform().parent(), &granny->agent->transform());
    ASSERT_TRUE(UIManager::instance && UIManager::instance->punishmentPanel);
    EXPECT_FALSE(UIManager::instance->punishmentPanel->activeSelf());

    const auto& points = layout.patrols.at("granny");
    ASSERT_EQ(granny->movePoints.size(), points.size());
    const Vector3 start = granny->agent->transform().position();
    for (const Vector3& p : points) {
        NavMeshPath path;
        // Every point is tried from where she stands now, not from the point before it, and a
        // failure names the point's coordinates.
        EXPECT_TRUE(NavMesh::CalculatePath(start, p, path))
            << "patrol point " << p.x << ", " << p.z << " cannot be reached";
    }
}

TEST_F(GrannyBuilderTest, SheWalksHerFirstLegInAWalkingPoseAndShowsTheChase) {
    auto* figure = granny->sceneObject().GetComponent<CharacterFigure>();
    ASSERT_NE(figure, nullptr);
    h.Advance(6.5);  // the stand at her start is over
    EXPECT_GT(Magnitude(granny->agent->velocity()), 0.5f);
    EXPECT_EQ(figure->pose, FigurePose::Walk);

    // No step follows this call, so the emoji must be showing by the time it returns.
    granny->StartFollowingCat(granny->cat->position());
    ASSERT_TRUE(granny->followingEmoji);
    EXPECT_TRUE(granny->followingEmoji->activeSelf());
    EXPECT_NE(granny->followingEmoji->GetComponent<Billboard>(), nullptr);
}

}  // namespace
