/*
 * Runs Granny, the breakable vases and the dog on a baked navigation mesh and checks where harness
 * time takes them. A break sends Granny to the spot; on the way her trigger zone can find the cat,
 * and a catch starts the cutscene and counts on the punishment bar. The floor has to exist before
 * the mesh is baked, and the mesh has to be baked before time runs, or the agents have nothing to
 * walk on.
 */
#include <gtest/gtest.h>

#include <string>

#include "Harness.h"
#include "mischief/HidingBox.h"
#include "platform/anim/Animator.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSource.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "story/DogMovement.h"
#include "story/PunishmentBar.h"
#include "story/StoryBreakable.h"
#include "story/StoryGameplay.h"
#include "story/StoryGranny.h"

using namespace engine;

namespace {

// A 20 m floor with a navigation mesh, Granny in the middle with a 1.5 m detection zone, the
// cat standing 4 m east of her, one hiding box, and the punishment bar.
class GrannyTest : public ::testing::Test {
protected:
    GrannyTest() {
        h.Build([&](Scene& s) {
            SceneObject& floor = s.CreateObject("Floor");
            floor.SetTag("Ground");
            // The floor is 0.2 m thick and centred 0.1 m down, which puts its upper face at y = 0.
            floor.transform().SetPosition({0, -0.1f, 0});
            floor.AddComponent<NavMeshSource>().size = {20, 0.2f, 20};
            floor.AddComponent<BoxCollider>().size = {20, 0.2f, 20};

            bar = &s.CreateObject("Bar").AddComponent<PunishmentBar>();
            bar->catPositions = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
            story = &s.CreateObject("Story").AddComponent<StoryGameplay>();

            SceneObject& g = s.CreateObject("Granny");
            agent = &g.AddComponent<NavMeshAgent>();
            agent->speed = 2.0f;
            agent->stoppingDistance = 0.3f;
            auto& zone = g.AddComponent<SphereCollider>();
            zone.radius = 1.5f;
            zone.center = {0, 0.5f, 0};
            zone.isTrigger = true;
            // The agent moves her, so the body is kinematic and serves the trigger zone without
            // being pushed or falling.
            g.AddComponent<Rigidbody>().isKinematic = true;
            granny = &g.AddComponent<StoryGranny>();
            granny->agent = agent;
            granny->catCutscene = &s.CreateObject("CatCaught");
            granny->catCutscene->SetActive(false);
            granny->followingEmoji = &s.CreateObject("Emoji");
            granny->followingEmoji->SetActive(false);
            granny->MovementAudio = &s.CreateObject("Steps");
            story->Granny = granny;

            cat = &s.CreateObject("Cat");
            cat->SetTag("Player");
            cat->transform().SetPosition({4, 0.3f, 0});
            cat->AddComponent<BoxCollider>().size = Vector3(0.4f);
            cat->AddComponent<Rigidbody>().isKinematic = true;

            box = &s.CreateObject("Box").AddComponent<HidingBox>();
            // The empty second entry must be skipped when the boxes are searched for a hidden cat.
            granny->hidingBoxes = {box, nullptr};
        });
        EXPECT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
        h.Step();
    }

    testing_support::Harness h;
    PunishmentBar* bar = nullptr;
    StoryGameplay* story = nullptr;
    NavMeshAgent* agent = nullptr;
    StoryGranny* granny = nullptr;
    SceneObject* cat = nullptr;
    HidingBox* box = nullptr;
};

TEST_F(GrannyTest, SentToABreakSheFindsTheCatOnTheWayAndCatchesItOnceThere) {
    granny->MoveToBrokenObject({3.5f, 0, 0});
    // The moment lies between two events. The cat's near face is at x = 3.8 and the zone reaches
    // 1.5 m, so she finds it after about 2.3 m, or 1.15 s at 2 m/s. She arrives at 3.5 - 0.3 = 3.2
    // m, no sooner than 1.6 s. A change of speed, zone or stopping distance moves this window.
    h.Advance(1.45);
    EXPECT_TRUE(granny->hasTarget());  // seen on the way, chased only after arriving
    EXPECT_FALSE(granny->followingEmoji->activeSelf());
    h.Advance(2.5);
    EXPECT_FALSE(granny->hasTarget());
    // The chase is over: the emoji over her head goes with it.
    EXPECT_FALSE(granny->followingEmoji->activeSelf());
    EXPECT_TRUE(granny->catCutscene->activeSelf());
    // The cat is still standing beside her, yet the catch is counted once and not again in each
    // frame.
    EXPECT_EQ(bar->catPunishments, 1);
    // The cutscene here is a bare object with nothing to play, which leaves a note in the log; it
    // is still switched on, and off again later.
    EXPECT_TRUE(h.log().Contains("no timeline director"));
    h.Advance(6.5);
    EXPECT_FALSE(granny->catCutscene->activeSelf());
}

TEST_F(GrannyTest, WhileTheCatHidesSheTakesNoTargetAndEndsLookingAround) {
    // Only the flag is set; the cat still stands at x = 4 and is inside the zone when she arrives.
    // The flag, and not the distance, keeps her from taking a target.
    box->isPlayerInside = true;
    granny->MoveToBrokenObject({3.5f, 0, 0});
    h.Advance(4.0);
    EXPECT_FALSE(granny->hasTarget());
    EXPECT_FALSE(granny->watching());
    // She has arrived and stays busy looking around; no timeline runs in this scene, so the test
    // has to send the release itself.
    EXPECT_TRUE(granny->busyChecking());
    EXPECT_FALSE(granny->MovementAudio->activeSelf());
    EXPECT_EQ(bar->catPunishments, 0);

    granny->NowMove();  // the look-around timeline's release signal
    EXPECT_FALSE(granny->busyChecking());
}

TEST_F(GrannyTest, ABreakableBreaksOnTheFloorOnlyAndSendsGrannyThere) {
    SceneObject* onTable = nullptr;
    SceneObject* onFloor = nullptr;
    // This second Build adds to the scene the fixture has already stepped, and the mesh is not
    // baked again.
    h.Build([&](Scene& s) {
        SceneObject& table = s.CreateObject("Table");
        // The table's top is at 0.4 + 0.1 = 0.5 and the vases' undersides start at 0.9, so one
        // vase falls 0.4 m and the other 0.9 m to the floor. Under normal gravity both land in
        // under half a second, well within the 1.5 s below. Unlike the floor, the table does not
        // carry the Ground tag.
        table.transform().SetPosition({-5, 0.4f, -5});
        table.AddComponent<BoxCollider>().size = {1, 0.2f, 1};
        for (auto [slot, at] : {std::pair{&onTable, Vector3(-5, 1.0f, -5)},
                                std::pair{&onFloor, Vector3(-5, 1.0f, 5)}}) {
            SceneObject& vase = s.CreateObject("Vase");
            vase.SetTag("Destroy");
            vase.transform().SetPosition(at);
            vase.AddComponent<BoxCollider>().size = Vector3(0.2f);
            vase.AddComponent<Rigidbody>().mass = 0.5f;
            vase.AddComponent<StoryBreakable>();
            *slot = &vase;
        }
    });
    // The references are taken while both vases exist. A raw pointer to the broken one would
    // dangle, while a Ref tests false once its object is gone.
    Ref<SceneObject> table(onTable);
    Ref<SceneObject> floor(onFloor);
    h.Advance(1.5);
    EXPECT_TRUE(table);
    EXPECT_FALSE(floor);
    EXPECT_TRUE(granny->watching());
}

TEST(DogTest, WithNoPointsTheDogStandsStillAndNeverWalks) {
    testing_support::Harness h;
    SceneObject* dog = nullptr;
    h.Build([&](Scene& s) {
        SceneObject& floor = s.CreateObject("Floor");
        floor.AddComponent<NavMeshSource>().size = {10, 0.2f, 10};
        floor.transform().SetPosition({0, -0.1f, 0});
        dog = &s.CreateObject("Dog");
        dog->transform().SetPosition({1, 0, 1});
        dog->AddComponent<NavMeshAgent>();
        dog->AddComponent<Animator>().AddBool("isWalking");
        // movePoints stays empty, so the dog has nowhere to go when its wait is over and must not
        // try to pick a point.
        dog->AddComponent<DogMovement>().waitAtDestination = 1;
    });
    ASSERT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
    // The flag is sampled after every step and remembered, because a single look at the end would
    // miss a short walk in between.
    bool walked = false;
    for (int i = 0; i < 300; ++i) {
        h.Step();
        walked = walked || dog->GetComponent<Animator>()->GetBool("isWalking");
    }
    EXPECT_FALSE(walked);
    EXPECT_NEAR(dog->transform().position().x, 1.0f, 1e-3f);
    EXPECT_NEAR(dog->transform().position().z, 1.0f, 1e-3f);
}

TEST(DogTest, WalksItsLoopAndWaitsAtEachPoint) {
    testing_support::Harness h;
    SceneObject* dog = nullptr;
    h.Build([&](Scene& s) {
        SceneObject& floor = s.CreateObject("Floor");
        floor.AddComponent<NavMeshSource>().size = {10, 0.2f, 10};
        floor.transform().SetPosition({0, -0.1f, 0});
        dog = &s.CreateObject("Dog");
        auto& agent = dog->AddComponent<NavMeshAgent>();
        agent.speed = 2.0f;
        agent.stoppingDistance = 0.2f;
        dog->AddComponent<Animator>().AddBool("isWalking");
        auto& walk = dog->AddComponent<DogMovement>();
        walk.waitAtDestination = 2;
        SceneObject& point = s.CreateObject("Point");
        point.transform().SetPosition({3, 0, 0});
        walk.movePoints = {&point};
    });
    ASSERT_TRUE(h.scene().GetOrAddSystem<NavMesh>().Bake());
    // The dog stops 0.2 m short of x = 3, so the walk is 2.8 m, or about 1.4 s at 2 m/s. It is
    // still under way at 0.5 s and waiting at the point at 3 s.
    h.Advance(0.5);
    EXPECT_TRUE(dog->GetComponent<Animator>()->GetBool("isWalking"));
    h.Advance(2.5);
    EXPECT_TRUE(dog->GetComponent<DogMovement>()->waiting());
    // The tolerance of 0.3 has to stay above the stopping distance of 0.2, since the dog halts
    // before the point itself.
    EXPECT_NEAR(dog->transform().position().x, 3.0f, 0.3f);
}

}  // namespace
