/*
 * Plays the mischief scene by injected keys and touches and checks walking, throwing, tearing and
 * hiding, along with the pose the paws take for each. The fixture brings the scene past its
 * cutscenes before every test. A test then places the cat, tips the eye down where it must aim,
 * presses, lets frames run, and reads the outcome from the game's singletons, the scene's objects
 * and the paws. A key goes down, gets at least a frame, and only then comes up.
 */
#include <gtest/gtest.h>

#include "SceneFixture.h"

#include <cmath>
#include "mischief/HidingSpot.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/TaskCheckManager.h"
#include "platform/render/ModelRenderer.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "player/CatPaws.h"

using namespace engine;

namespace {

// The mischief scene as the game builds it, past its opening cutscenes.
class MischiefSceneTest : public ::testing::Test {
protected:
    // The order matters: the scene runs one frame before MischiefGameplay::instance is used, and
    // two more after the skip before the cat is looked up.
    MischiefSceneTest() {
        f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
        f.Step();
        MischiefGameplay::instance->SkipAllCutscenes();
        f.Step(2);
        // ASSERT macros can't be used in a constructor, so each test checks this pointer itself
        // before using it.
        cat = FindWithTag("Player");
    }
    // Runs no frame, unlike Touch, so the caller must step between press and release. Key::W still
    // names the enum inside the tests, as lookup before :: passes over functions.
    void Key(Key k, bool down) { f.engine().GetService<Input>()->InjectKey(k, down); }
    void Touch(int finger, TouchPhase phase, Vector2 p) {
        f.engine().GetService<Input>()->InjectTouch(finger, phase, p);
        f.Step();
    }

    // Both paws shown (`shown`), or neither, in the pose the paws are in.
    void ExpectPaws(PawPose pose, bool shown) {
        auto& paws = *cat->GetComponent<CatPaws>();
        EXPECT_EQ(paws.pose(), pose);
        for (const char* name : {"Left Paw", "Right Paw"}) {
            EXPECT_EQ(f.Find(name)->GetComponent<ModelRenderer>()->visible, shown) << name;
        }
    }

    scene_test::SceneFixture f;
    SceneObject* cat = nullptr;
};

TEST_F(MischiefSceneTest, TheCatWalksTheHouseWithoutFallingThroughIt) {
    ASSERT_NE(cat, nullptr);
    EXPECT_EQ(f.log().CountAtLeast(LogLevel::Error), 0);
    const Vector3 start = cat->transform().position();
    Key(Key::W, true);
    f.Advance(1.0);
    Key(Key::W, false);
    f.Step();
    const Vector3 end = cat->transform().position();
    // Distance counts height too, so a long fall alone could pass this line; the next one rules
    // that out by holding the cat within 0.1 of the floor.
    EXPECT_GT(Distance(start, end), 2.0f);
    EXPECT_NEAR(end.y, 0.0f, 0.1f);
}

TEST_F(MischiefSceneTest, AVaseThrownAtTheFloorBreaksAndCounts) {
    ASSERT_NE(cat, nullptr);
    // Stand in front of the coffee table, looking at the vase on it.
    cat->transform().SetPositionAndRotation({-4.3f, 0.0f, -3.2f}, Euler(0, 180, 0));
    Transform& eye = CatController::instance->CameraTarget->transform();
    const Vector3 vase = f.Find("Vase 1")->transform().position();
    const float drop = eye.position().y - vase.y;
    // A positive pitch looks down, so an eye above the vase gives a positive drop and tips towards
    // it.
    eye.SetLocalRotation(Euler(std::atan2(drop, Distance(eye.position(), vase)) * kRad2Deg, 0, 0));
    f.Step(3);
    Key(Key::E, true);
    f.Step();
    Key(Key::E, false);
    f.Step();
    ASSERT_TRUE(CatHand::Instance->isHolding);
    EXPECT_EQ(CatHand::Instance->heldObject->name(), "Vase 1");
    // The paws come up under the vase, one each side of it and below it in the view.
    f.Advance(0.5);
    ExpectPaws(PawPose::Holding, true);
    // The vase is brought into the eye's local space because the paws are read by localPosition;
    // the two compare only while the paws are direct children of the eye.
    const Vector3 held =
        eye.InverseTransformPoint(CatHand::Instance->heldObject->transform().position());
    for (const char* name : {"Left Paw", "Right Paw"}) {
        const Vector3 paw = f.Find(name)->transform().localPosition();
        EXPECT_LT(paw.y, held.y) << name;
        EXPECT_LT(paw.z, held.z) << name << " reaches out from the cat towards it";
    }
    EXPECT_LT(f.Find("Left Paw")->transform().localPosition().x, held.x);
    EXPECT_GT(f.Find("Right Paw")->transform().localPosition().x, held.x);

    // Turned towards the open floor, a tap on the right half throws it; it lands and breaks.
    cat->transform().SetRotation(Euler(0, 0, 0));
    f.Step(10);
    // Began and Ended fall on the same point a frame apart, which makes this a tap and not a drag.
    Touch(1, TouchPhase::Began, {1000, 500});
    Touch(1, TouchPhase::Ended, {1000, 500});
    EXPECT_FALSE(CatHand::Instance->isHolding);
    f.Advance(1.0);
    ExpectPaws(PawPose::Away, false);  // an empty paw goes back out of sight
    ASSERT_TRUE(f.StepUntil([] { return TaskCheckManager::instance->brokenVaseCount == 1; }, 4.0));
    // One more frame passes before the lookup, so the vase need not vanish in the very frame the
    // count rises.
    f.Step();
    EXPECT_EQ(f.Find("Vase 1"), nullptr);
}

TEST_F(MischiefSceneTest, ASofaCushionCanBeAimedAtAndTorn) {
    ASSERT_NE(cat, nullptr);
    cat->transform().SetPositionAndRotation({-4.0f, 0.0f, -4.35f}, Euler(0, 180, 0));
    Transform& eye = CatController::instance->CameraTarget->transform();
    const Vector3 cushion = f.Find("Cushion 2")->transform().position();
    const float drop = eye.position().y - cushion.y;
    eye.SetLocalRotation(
        Euler(std::atan2(drop, Distance(eye.position(), cushion)) * kRad2Deg, 0, 0));
    f.Step(3);
    // With the paws away beforehand, the paw seen below must come from the tear.
    ExpectPaws(PawPose::Away, false);
    Key(Key::R, true);
    f.Step();
    Key(Key::R, false);
    f.Step(2);
    EXPECT_EQ(TaskCheckManager::instance->tornCushions, 1);
    // The tear is a swipe of the right paw across the view, and it is over quickly.
    auto& paws = *cat->GetComponent<CatPaws>();
    EXPECT_EQ(paws.pose(), PawPose::Swiping);
    Transform& right = f.Find("Right Paw")->transform();
    EXPECT_TRUE(right.GetComponent<ModelRenderer>()->visible);
    ASSERT_TRUE(f.StepUntil([&] { return paws.swipeProgress() > 0.3f; }, 1.0));
    // Sampled just past 0.3 of the swipe and compared just past 0.65: a paw raised at x 0.25 must
    // by then be left of 0.15.
    const float raisedX = right.localPosition().x;
    ASSERT_TRUE(f.StepUntil([&] { return paws.swipeProgress() > 0.65f; }, 1.0));
    EXPECT_LT(right.localPosition().x, raisedX - 0.1f) << "swept from right to left";
    f.Advance(1.0);
    ExpectPaws(PawPose::Away, false);
    EXPECT_EQ(f.Find("Cushion 2"), nullptr);
}

TEST_F(MischiefSceneTest, TheHideKeyHidesInTheNearBoxAndComesOutAgain) {
    ASSERT_NE(cat, nullptr);
    cat->transform().SetPosition({-1.2f, 0.0f, -0.7f});
    f.Step(3);
    auto* box = f.Find("Box 1")->GetComponent<HidingSpot>();
    ASSERT_NE(box, nullptr);
    Key(Key::H, true);
    f.Step();
    Key(Key::H, false);
    f.Step();
    EXPECT_TRUE(box->isPlayerInside);
    EXPECT_TRUE(f.log().Contains("Cat is hiding in Box 1"));
    f.Advance(0.5);
    ExpectPaws(PawPose::Tucked, true);
    // The same key hides and lets out, so it had to be released above for this to count as a new
    // press.
    Key(Key::H, true);
    f.Step();
    Key(Key::H, false);
    f.Step();
    EXPECT_FALSE(box->isPlayerInside);
    f.Advance(1.0);
    ExpectPaws(PawPose::Away, false);
}

}  // namespace
