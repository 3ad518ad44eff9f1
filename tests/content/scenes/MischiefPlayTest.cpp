// The mischief mode played through the player's own input: keys, taps and drags on the
// screen. Each test stands the cat where a player would have walked it, then presses what a
// player presses and checks what the player sees.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "SceneFixture.h"
#include "content/HouseLayout.h"
#include "mischief/DoorHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/UIManager.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Graphic.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "settings/PrefKeys.h"

using namespace engine;

namespace {

class MischiefPlayTest : public ::testing::Test {
protected:
    MischiefPlayTest() {
        f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
        f.Step();
        MischiefGameplay::instance->SkipAllCutscenes();
        f.Step(2);
        f.Tap("ObjectiveOk");
        cat = FindWithTag("Player");
        granny = MischiefGameplay::instance->Granny.get();
    }
    Input& input() { return *f.engine().GetService<Input>(); }
    void Press(Key k) {
        input().InjectKey(k, true);
        f.Step();
        input().InjectKey(k, false);
        f.Step();
    }
    // Where the player has walked the cat to, turned towards `point` (the view's pitch too).
    void StandAndLookAt(Vector3 feet, Vector3 point) {
        cat->transform().SetPosition(feet);
        f.Step();
        Transform& eye = CatController::instance->CameraTarget->transform();
        const Vector3 to = point - eye.position();
        cat->transform().SetRotation(Euler(0.0f, std::atan2(to.x, to.z) * kRad2Deg, 0.0f));
        const float flat = std::sqrt(to.x * to.x + to.z * to.z);
        eye.SetLocalRotation(Euler(std::atan2(-to.y, flat) * kRad2Deg, 0.0f, 0.0f));
        f.Step(3);
    }
    Vector3 CentreOf(const std::string& name) { return f.Find(name)->transform().position(); }
    bool Offered(const Ref<Button>& button) { return button && button->sceneObject().activeSelf(); }
    // A vase from the coffee table, in the cat's hand.
    void PickUpVaseOne() {
        StandAndLookAt({-4.3f, 0.0f, -3.2f}, CentreOf("Vase 1"));
        Press(Key::E);
        ASSERT_TRUE(CatHand::Instance->isHolding);
    }

    // Granny starts in the kitchen; once her first stand is over the cat tears a cushion in
    // the living room. How far west she gets in the chase.
    float WestmostGrannyAfterATearInTheLivingRoom() {
        EXPECT_GT(granny->transform().position().x, 0.0f);
        f.Advance(7.0);
        StandAndLookAt({-4.0f, 0.0f, -4.35f}, CentreOf("Cushion 2"));
        Press(Key::R);
        EXPECT_TRUE(granny->isFollowingCat);
        float westmost = granny->transform().position().x;
        for (int frame = 0; frame < 90 * 8; ++frame) {
            f.Step();
            westmost = std::min(westmost, granny->transform().position().x);
        }
        return westmost;
    }

    scene_test::SceneFixture f;
    SceneObject* cat = nullptr;
    MischiefGranny* granny = nullptr;
};

TEST_F(MischiefPlayTest, NoKeyActsOnTheWorldWhileThePausePanelHoldsTheGame) {
    StandAndLookAt({-4.0f, 0.0f, -4.35f}, CentreOf("Cushion 2"));
    ASSERT_TRUE(Offered(CatHand::Instance->tearButton));
    f.Tap("Pause");
    ASSERT_EQ(Time::timeScale(), 0.0f);
    const float height = cat->transform().position().y;
    for (Key k : {Key::R, Key::E, Key::F, Key::H, Key::Space}) Press(k);
    f.Step(5);
    EXPECT_NE(f.Find("Cushion 2"), nullptr) << "torn at time scale 0";
    EXPECT_EQ(TaskCheckManager::instance->tornCushions, 0);
    EXPECT_FALSE(CatController::instance->jump);
    EXPECT_EQ(cat->transform().position().y, height);

    f.Tap("Resume");
    Press(Key::R);
    f.Step();
    EXPECT_EQ(TaskCheckManager::instance->tornCushions, 1);
}

TEST_F(MischiefPlayTest, TheHandLooksPastTriggerVolumesAndPastWhatItHolds) {
    // The toddler bed's cushion lies inside the bed's errand volume; the cat stands beside
    // the bed, just outside the volume.
    StandAndLookAt({-5.55f, 0.0f, 5.4f}, CentreOf("Cushion 5"));
    EXPECT_TRUE(Offered(CatHand::Instance->tearButton));
    Press(Key::R);
    f.Step();
    EXPECT_EQ(f.Find("Cushion 5"), nullptr);

    // With a vase in the hand, the kitchen door still offers its button, and F opens it.
    PickUpVaseOne();
    StandAndLookAt({-1.4f, 0.0f, -3.0f}, Vector3(0.0f, 1.0f, -3.0f));
    EXPECT_TRUE(CatHand::Instance->doorButton->activeSelf());
    Press(Key::F);
    EXPECT_TRUE(f.Part<DoorHandler>("Kitchen door").isOpen);
    EXPECT_TRUE(CatHand::Instance->isHolding);
}

TEST_F(MischiefPlayTest, ATapThrowsThroughTheTappingFingerWhileAThumbHoldsTheStick) {
    PickUpVaseOne();
    StandAndLookAt({-4.0f, 0.0f, -2.0f}, Vector3(-4.0f, 0.3f, 1.0f));  // open floor ahead
    const Vector3 right = CatController::instance->CameraTarget->transform().right();
    // The left thumb holds the stick (low on the left) while the right finger taps right of
    // the middle.
    input().InjectTouch(0, TouchPhase::Began, {180.0f, 220.0f});
    f.Step(3);
    input().InjectTouch(1, TouchPhase::Began, {1000.0f, 420.0f});
    f.Step();
    input().InjectTouch(1, TouchPhase::Ended, {1000.0f, 420.0f});
    f.Step();
    ASSERT_FALSE(CatHand::Instance->isHolding);
    const Rigidbody& vase = f.Part<Rigidbody>("Vase 1");
    const Vector3 v = vase.velocity();
    EXPECT_GT(glm::dot(Vector3(v.x, 0.0f, v.z), right), 1.0f) << "flew towards the thumb";
    input().InjectTouch(0, TouchPhase::Ended, {180.0f, 220.0f});
    f.Step();
}

TEST_F(MischiefPlayTest, EveryBoxLetsTheCatOutOnTheFloorOfItsOwnRoom) {
    const auto layout = content::LoadShippedHouse();
    ASSERT_TRUE(layout);
    ASSERT_FALSE(granny->hidingBoxes.empty());
    for (const Ref<HidingBox>& box : granny->hidingBoxes) {
        SCOPED_TRACE(box->name());
        const content::LayoutObject* spot = nullptr;
        for (const content::LayoutObject& o : layout->objects) {
            if (o.name == box->name()) spot = &o;
        }
        ASSERT_NE(spot, nullptr);
        const content::Room* room = nullptr;
        for (const content::Room& r : layout->rooms) {
            if (r.name == spot->room) room = &r;
        }
        ASSERT_NE(room, nullptr);
        // Next to the box on its room's side, where its hide button shows.
        const Vector3 at = box->transform().position();
        const Vector2 middle = (room->min + room->max) * 0.5f;
        const Vector3 toMiddle = Normalized(Vector3(middle.x - at.x, 0.0f, middle.y - at.z));
        cat->transform().SetPosition(Vector3(at.x, 0.0f, at.z) + toMiddle * 1.2f);
        f.Step(2);
        Press(Key::H);
        ASSERT_TRUE(box->isPlayerInside);
        Press(Key::H);
        ASSERT_FALSE(box->isPlayerInside);
        f.Step(10);
        const Vector3 out = cat->transform().position();
        EXPECT_TRUE(out.x > room->min.x && out.x < room->max.x && out.z > room->min.y &&
                    out.z < room->max.y)
            << "came out at " << out.x << ", " << out.z << ", outside " << room->name;
        const auto floor = NavMesh::SamplePosition(Vector3(out.x, 0.0f, out.z), 0.35f);
        EXPECT_TRUE(floor.has_value()) << "not on open floor: " << out.x << ", " << out.z;
    }
}

TEST_F(MischiefPlayTest, AShutDoorKeepsGrannyInHerRoom) {
    EXPECT_GT(WestmostGrannyAfterATearInTheLivingRoom(), -0.1f) << "she walked through a shut door";
    EXPECT_FALSE(UIManager::instance->punishmentPanel->activeSelf());
}

TEST_F(MischiefPlayTest, AnOpenDoorLetsGrannyThrough) {
    StandAndLookAt({-1.4f, 0.0f, -3.0f}, Vector3(0.0f, 1.0f, -3.0f));
    Press(Key::F);
    ASSERT_TRUE(f.Part<DoorHandler>("Kitchen door").isOpen);
    EXPECT_LT(WestmostGrannyAfterATearInTheLivingRoom(), -1.0f) << "she came through the door";
}

TEST_F(MischiefPlayTest, AtACatchGrannyStandsInSightAndTheCatIsHeldTillTheEnd) {
    // Granny comes at the cat from the kitchen wall: seven metres behind her would be the
    // kitchen, through the wall.
    granny->agent->Warp({-0.7f, 0.0f, -1.0f});
    cat->transform().SetPosition({-1.7f, 0.0f, -1.0f});
    f.Step();
    granny->StartFollowingCat(cat->transform().position());
    ASSERT_TRUE(f.StepUntil([&] { return granny->isLookingAround; }, 8.5));
    const Vector3 held = cat->transform().position();

    // The player pushes forward and drags the view all through the sequence.
    input().InjectKey(Key::W, true);
    Vector2 finger{1000.0f, 360.0f};
    input().InjectTouch(2, TouchPhase::Began, finger);
    f.Step();
    bool seen = false;
    float beyondTheWallAt = -1.0f;  // seconds into the sequence, or -1
    float turnedAt = -1.0f;
    float walkedAt = -1.0f;
    Quaternion facing{};
    for (int frame = 0; frame < static_cast<int>(7.4f * 90.0f); ++frame) {
        finger += Vector2(-3.0f, 2.0f);
        input().InjectTouch(2, TouchPhase::Moved, finger);
        f.Step();
        const float t = static_cast<float>(frame) / 90.0f;
        const Transform& eye = *granny->followCamera;
        if (t > 1.1f && t < 3.4f) {
            if (granny->transform().position().x > -0.2f && beyondTheWallAt < 0.0f) {
                beyondTheWallAt = t;
            }
            const Vector3 to = granny->grannyReference->position() - eye.position();
            const auto hit = Physics::Raycast(eye.position(), Normalized(to), Magnitude(to) + 0.5f,
                                              kDefaultRaycastLayers, QueryTriggers::Ignore);
            seen = seen || (hit && hit->collider->sceneObject().CompareTag("Granny"));
            if (t < 1.2f) facing = eye.rotation();
            if (t > 1.2f && std::abs(glm::dot(eye.rotation(), facing)) < 0.9999f &&
                turnedAt < 0.0f) {
                turnedAt = t;
            }
        }
        if (Distance(cat->transform().position(), held) > 0.05f && walkedAt < 0.0f) walkedAt = t;
    }
    EXPECT_LT(beyondTheWallAt, 0.0f) << "she stood beyond the wall " << beyondTheWallAt << " s in";
    EXPECT_LT(turnedAt, 0.0f) << "the drag turned the view " << turnedAt << " s in";
    EXPECT_LT(walkedAt, 0.0f) << "the cat walked " << walkedAt << " s in";
    input().InjectTouch(2, TouchPhase::Ended, finger);
    input().InjectKey(Key::W, false);
    f.Step();
    EXPECT_TRUE(f.StepUntil([&] { return !granny->isLookingAround; }, 1.0));
    EXPECT_TRUE(seen) << "the camera never saw her";
    EXPECT_TRUE(CatController::instance->enabled());
}

TEST_F(MischiefPlayTest, ATornCushionBurstsItsStuffingThatDriftsDownFadesAndLeavesItRipped) {
    const Vector3 cushion = CentreOf("Cushion 2");
    StandAndLookAt({-4.0f, 0.0f, -4.35f}, cushion);
    Press(Key::R);
    ASSERT_EQ(f.Find("Cushion 2"), nullptr) << "torn";
    SceneObject* puff = f.Find("Stuffing puff");
    ASSERT_NE(puff, nullptr);
    const auto* burst = puff->GetComponent<ParticleBurst>();
    ASSERT_NE(burst, nullptr);
    ASSERT_GE(burst->particles().size(), 20u);
    EXPECT_GT(burst->color.r + burst->color.g + burst->color.b, 2.8f) << "white stuffing";

    // A second on, the tufts have spread about the sofa and are drifting down, fading.
    f.Advance(1.0);
    float spread = 0.0f;
    int sinking = 0;
    for (const ParticleBurst::Particle& p : burst->particles()) {
        spread = std::max(spread, glm::length(Vector2(p.position.x, p.position.z) -
                                              Vector2(cushion.x, cushion.z)));
        sinking += p.velocity.y < 0.0f ? 1 : 0;
        EXPECT_LT(burst->Remaining(p), 0.5f);
    }
    EXPECT_GT(spread, 0.2f) << "a puff, not a point";
    EXPECT_LT(spread, 1.5f) << "light tufts: the air holds them back";
    EXPECT_EQ(sinking, static_cast<int>(burst->particles().size())) << "all fall";

    // Then the puff is over, and the ripped cushion lies flat where it was, its stuffing out.
    f.Advance(1.0);
    EXPECT_EQ(f.Find("Stuffing puff"), nullptr);
    SceneObject* remains = f.Find("Torn Cushion 2");
    ASSERT_NE(remains, nullptr);
    EXPECT_EQ(remains->GetComponent<Collider>(), nullptr) << "nothing to bump into or tear again";
    EXPECT_FALSE(remains->CompareTag("Tear"));
    const auto* rag = remains->GetComponent<ModelRenderer>();
    ASSERT_NE(rag, nullptr);
    EXPECT_EQ(rag->mesh, "cushion");
    ASSERT_TRUE(rag->fitBox);
    const auto layout = content::LoadShippedHouse();
    ASSERT_TRUE(layout);
    const content::LayoutObject* laid = layout->Find("Cushion 2");
    ASSERT_NE(laid, nullptr);
    EXPECT_LT(rag->fitBox->y, laid->size.y * 0.6f) << "squashed flat";
    EXPECT_NEAR(remains->transform().position().y - rag->fitBox->y / 2, laid->position.y, 0.02f)
        << "on the seat where it lay";
    EXPECT_GE(remains->transform().childCount(), 3) << "tufts of stuffing on it";

    // A whole cushion put back on its spot (as a story level played again does) clears them.
    SceneObject& fresh = f.active().CreateObject("New cushion");
    fresh.SetTag("Tear");
    fresh.transform().SetPosition(cushion);
    f.Advance(1.5);
    EXPECT_EQ(f.Find("Torn Cushion 2"), nullptr);
}

TEST_F(MischiefPlayTest, TheCurtainTornEarlyStaysForItsTask) {
    StandAndLookAt({-6.9f, 0.0f, -5.0f}, CentreOf("Curtain"));
    ASSERT_TRUE(Offered(CatHand::Instance->tearButton));
    Press(Key::R);
    f.Step(2);
    EXPECT_NE(f.Find("Curtain"), nullptr);
    EXPECT_EQ(f.Find("Torn Curtain"), nullptr) << "no ripped curtain below the whole one";
    EXPECT_TRUE(granny->isFollowingCat) << "the tear was heard";
    EXPECT_EQ(TaskCheckManager::instance->CurtainCount, 0);
}

TEST_F(MischiefPlayTest, TheBoardCountsEachCountedRowBesideItsWording) {
    StandAndLookAt({-4.0f, 0.0f, -4.35f}, CentreOf("Cushion 2"));
    Press(Key::R);
    f.Step(2);
    EXPECT_EQ(f.Part<Text>("TaskRow1").text, "Tear 3 cushions");
    ASSERT_TRUE(f.Shown("TaskCount1"));
    EXPECT_EQ(f.Part<Text>("TaskCount1").text, "1/3");
    EXPECT_EQ(f.Part<Text>("TaskCount0").text, "0/3");
    EXPECT_EQ(f.Part<Text>("TaskCount2").text, "0/3");
}

TEST_F(MischiefPlayTest, ThePausePanelHoldsTheSettingsAndTheWayBackToTheMenu) {
    f.Tap("Pause");
    ASSERT_TRUE(f.Shown("PausePanel"));
    ASSERT_TRUE(f.Shown("MusicToggle"));
    const int clicks = f.Played("ButtonClick");
    const bool musicPlays = f.Shown("GameplayBGM");
    f.Tap("MusicToggleBox");
    EXPECT_EQ(f.Shown("GameplayBGM"), !musicPlays) << "the music setting applies";
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Music), musicPlays ? 0 : 1);
    EXPECT_GT(f.Played("ButtonClick"), clicks) << "buttons are heard";

    f.Tap("Menu");
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(f.StepUntil([&] { return f.activeName() == "StoryModeScene"; }, 15.0));
}

// The opening cutscenes film the rooms with their doors shut: the camera flies inside a room,
// under the ceiling, and reaches the next room by a cut, never through a door or a wall.
TEST(MischiefCutscenes, TheCameraNeverFliesThroughAWallOrAShutDoor) {
    scene_test::SceneFixture f;
    f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
    f.Step();
    constexpr float kCut = 1.0f;  // metres in one frame: a cut, not a flight
    constexpr float kCeiling = 2.6f;
    int filmed = 0;  // frames of either cutscene
    int cuts = 0;
    std::optional<Vector3> last;
    for (int frame = 0; frame < 90 * 16; ++frame, f.Step()) {
        const Camera* camera = PlayableDirector::PlayingCutsceneCamera();
        if (camera == nullptr) continue;
        ++filmed;
        const Vector3 at = camera->transform().position();
        EXPECT_LT(at.y, kCeiling - 0.2f) << "under the ceiling, frame " << frame;
        const float step = last ? Distance(*last, at) : 0.0f;
        if (step >= kCut) {
            ++cuts;
        } else if (step > 1e-4f) {
            const std::optional<RaycastHit> hit = Physics::Raycast(
                *last, (at - *last) / step, step, kDefaultRaycastLayers, QueryTriggers::Ignore);
            ASSERT_FALSE(hit) << "the camera flies through " << hit->collider->sceneObject().name()
                              << " at frame " << frame;
        }
        last = at;
    }
    EXPECT_GT(filmed, 90 * 13) << "both cutscenes played";
    EXPECT_GE(cuts, 2) << "a cut between the rooms of each cutscene";
}

}  // namespace
