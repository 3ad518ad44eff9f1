#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/UIManager.h"
#include "platform/anim/Camera.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ViewSource.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"

using namespace engine;

namespace {

// The mischief scene as the game builds it, past its opening cutscenes, with its Granny.
class GrannySceneTest : public ::testing::Test {
protected:
    GrannySceneTest() {
        f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
        f.Step();
        MischiefGameplay::instance->SkipAllCutscenes();
        f.Step(2);
        granny = MischiefGameplay::instance->Granny.get();
    }

    scene_test::SceneFixture f;
    MischiefGranny* granny = nullptr;
};

TEST_F(GrannySceneTest, SheKnowsTheCatItsCameraAndBoxesAndWalksHerRooms) {
    ASSERT_NE(granny, nullptr);
    EXPECT_EQ(MischiefGranny::instance.get(), granny);
    EXPECT_EQ(f.log().CountAtLeast(LogLevel::Error), 0);
    ASSERT_TRUE(granny->cat && granny->followCamera && granny->agent);
    EXPECT_TRUE(granny->cat->sceneObject().CompareTag("Player"));
    EXPECT_TRUE(granny->followCamera->IsChildOf(*granny->cat));
    EXPECT_FALSE(granny->hidingBoxes.empty());
    ASSERT_GE(granny->movePoints.size(), 3u);
    const Vector3 start = granny->agent->transform().position();
    for (const auto& point : granny->movePoints) {
        NavMeshPath path;
        EXPECT_TRUE(NavMesh::CalculatePath(start, point->position(), path))
            << "a patrol point out of her reach: " << point->position().x << ", "
            << point->position().z;
    }

    f.Advance(6.5);  // the stand at her start is over
    EXPECT_GT(Magnitude(granny->agent->velocity()), 0.5f);
    EXPECT_EQ(PoseOf(*granny->sceneObject().GetComponent<CharacterFigure>()), FigurePose::Walk);
}

TEST_F(GrannySceneTest, ACatStandingStillNearANoiseIsCaughtAndTheCameraHandedBack) {
    ASSERT_NE(granny, nullptr);
    Transform& cat = *granny->cat;
    cat.SetPosition(granny->transform().position() + Vector3(-2.0f, 0.0f, 0.0f));
    f.Step();
    granny->StartFollowingCat(cat.position());
    EXPECT_TRUE(granny->followingEmoji->activeSelf());
    ASSERT_TRUE(f.StepUntil([&] { return granny->isLookingAround; }, 8.5));
    EXPECT_EQ(granny->followCamera->parent(), nullptr);
    ASSERT_NE(Camera::Active(), nullptr);
    EXPECT_EQ(&Camera::Active()->transform(), granny->followCamera.get()) << "seen through it";

    SceneObject& panel = *UIManager::instance->punishmentPanel;
    f.Advance(1.05);  // turned to face her
    const Transform& eye = *granny->followCamera;
    EXPECT_GT(
        glm::dot(eye.forward(), Normalized(granny->grannyReference->position() - eye.position())),
        0.999f);
    f.Advance(2.55);
    EXPECT_TRUE(panel.activeSelf());
    f.Advance(4.1);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_FALSE(granny->isLookingAround);
    // Her sequence leaves the camera detached; the cat's eye goes back on the cat.
    EXPECT_EQ(granny->followCamera->parent(), &cat);
    EXPECT_NEAR(granny->followCamera->localPosition().y, 0.9f, 1e-4f);
    const std::int32_t next = granny->currentMovePointIndex;
    f.Advance(1.1);  // resumed: the pause before her next point
    EXPECT_EQ(granny->currentMovePointIndex,
              (next + 1) % static_cast<std::int32_t>(granny->movePoints.size()));
}

// A full-screen ad covers the game as a phone's would: behind it nothing moves and nothing
// is heard, so a chase cannot end in a catch the player never saw.
TEST_F(GrannySceneTest, AnInterstitialDuringAChaseLeavesTheCatWhereItWas) {
    ASSERT_NE(granny, nullptr);
    Transform& cat = *granny->cat;
    cat.SetPosition(granny->transform().position() + Vector3(-3.0f, 0.0f, 0.0f));
    f.Step();
    granny->StartFollowingCat(cat.position());
    f.Advance(0.5);
    ASSERT_TRUE(granny->isFollowingCat);
    ASSERT_FALSE(granny->isLookingAround);

    engine::sdk::AdOverlay& overlay = f.sdk().overlay();
    engine::sdk::AdOverlay::Presentation interstitial;
    interstitial.network = "AdMob";
    interstitial.format = "Interstitial";
    interstitial.closeButtonSeconds = 5.0;
    interstitial.autoCloseSeconds = 6.0;
    ASSERT_TRUE(overlay.Present(std::move(interstitial)));
    ASSERT_TRUE(f.StepUntil([&] { return overlay.fullScreen().has_value(); }, 0.5));
    const Vector3 catAt = cat.position();
    const Vector3 grannyAt = granny->transform().position();
    const float gameTime = engine::Time::time();
    f.Advance(5.0);
    ASSERT_TRUE(overlay.fullScreen().has_value());
    EXPECT_FLOAT_EQ(engine::Time::time(), gameTime);
    EXPECT_LT(Distance(cat.position(), catAt), 1e-4f);
    EXPECT_LT(Distance(granny->transform().position(), grannyAt), 1e-4f);
    EXPECT_FALSE(granny->isLookingAround) << "caught behind the ad";
    EXPECT_TRUE(f.sounds().paused());

    ASSERT_TRUE(f.StepUntil([&] { return !overlay.fullScreen().has_value(); }, 2.0));
    f.Step(2);
    EXPECT_FALSE(f.sounds().paused());
    EXPECT_TRUE(granny->isFollowingCat);  // the chase goes on where it stood
    f.Advance(0.5);
    EXPECT_GT(engine::Time::time(), gameTime + 0.4f);
    EXPECT_GT(Distance(granny->transform().position(), grannyAt), 0.1f);
}

TEST_F(GrannySceneTest, HidingInABoxWhileChasedEndsTheChaseAndKeepsTheHideForItsTask) {
    ASSERT_NE(granny, nullptr);
    ASSERT_FALSE(granny->hidingBoxes.empty());
    HidingBox& box = *granny->hidingBoxes.front();
    granny->cat->SetPosition(box.transform().position() + box.transform().forward() * 1.5f);
    f.Step(2);
    ASSERT_TRUE(f.Shown(box.name() + "Hide"));

    granny->StartFollowingCat(granny->cat->position());
    ASSERT_TRUE(granny->isFollowingCat);
    f.Tap(box.name() + "Hide");
    ASSERT_TRUE(box.isPlayerInside);
    f.Advance(3.1);  // the approach is over: she finds the cat hidden
    EXPECT_FALSE(granny->isFollowingCat);
    EXPECT_TRUE(granny->isLookingAround);
    EXPECT_FALSE(granny->followingEmoji->activeSelf());
    // The board still shows the first batch: this hide ticks nothing and uses nothing up.
    EXPECT_TRUE(TaskCheckManager::instance->hasPlayerIrritatedGranny);
    EXPECT_FALSE(TaskCheckManager::instance->hasHiddenWhileChased);
}

}  // namespace
