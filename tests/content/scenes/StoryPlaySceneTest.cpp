#include <gtest/gtest.h>

#include "SceneFixture.h"
#include "mischief/Doorhandler.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"
#include "story/GameplayManager.h"
#include "story/GrannyMovement.h"
#include "story/PunishmentBar.h"
#include "story/TaskManager.h"

namespace {

using scene_test::SceneFixture;

// The story-mode scene from its menu's play button to the end of the errands.
class StoryPlaySceneTest : public ::testing::Test {
protected:
    void Play() {
        f.Start(1);
        f.Step();
        ASSERT_FALSE(f.Shown("StoryManager"));  // off while the menu shows
        ASSERT_FALSE(f.Shown("Cat"));
        f.Tap("Option1Play");
    }
    SceneFixture f;
};

TEST_F(StoryPlaySceneTest, PlayRunsTheOpeningAndSkipHandsTheHouseToTheCat) {
    Play();
    EXPECT_TRUE(f.Shown("StoryManager"));
    EXPECT_TRUE(f.Shown("StoryIntro"));
    EXPECT_FALSE(f.Shown("StoryHud"));
    f.Advance(3.2);
    ASSERT_TRUE(f.Shown("StorySkip"));
    f.Tap("StorySkip");
    EXPECT_FALSE(f.Shown("StoryIntro"));
    EXPECT_TRUE(f.Shown("Cat"));
    EXPECT_TRUE(f.Shown("StoryHud"));
    EXPECT_EQ(f.Part<engine::Text>("TaskLine0").text, "Pick Baby & Take him to bed");
    EXPECT_FALSE(f.Shown("TaskLine1"));
    EXPECT_FALSE(f.Shown("Bed waypoint"));
    // The cat can open the house's doors.
    EXPECT_FALSE(engine::FindObjectsOfType<Doorhandler>().empty());
    EXPECT_EQ(f.log().CountAtLeast(engine::LogLevel::Warning), 0);
}

TEST_F(StoryPlaySceneTest, TheThreeErrandsTickTheBoardAndEndOnTheCompletionPanel) {
    Play();
    f.Advance(13.0);  // the whole opening
    ASSERT_TRUE(f.Shown("Cat"));
    TaskManager& errands = f.Part<TaskManager>("StoryErrands");
    errands.OnToddlerPicked();
    EXPECT_TRUE(f.Shown("Bed waypoint"));
    EXPECT_FALSE(f.Shown("Toddler"));
    EXPECT_TRUE(f.Shown("CarryingToddler"));
    errands.PlayBedCutscene();
    EXPECT_TRUE(f.Shown("BedCutscene"));
    f.Advance(7.2);
    EXPECT_TRUE(f.Shown("TaskLine1"));
    EXPECT_TRUE(f.Shown("Kitchen waypoint"));
    errands.PlayKitchenCutscene();
    f.Advance(3.7);
    EXPECT_TRUE(f.Shown("Milk bottle"));
    errands.PlayBabyRoomCutscene();
    EXPECT_TRUE(f.Shown("StoryCompletePanel"));
    EXPECT_TRUE(f.Shown("BabyRoomCutscene"));
    f.Tap("StoryCompleteClose");
    EXPECT_FALSE(f.Shown("StoryCompletePanel"));
    EXPECT_FALSE(f.Shown("StoryTaskPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(StoryPlaySceneTest, GrannySentToABreakBesideTheDogCatchesHimAndMovesHisMarker) {
    Play();
    f.Advance(13.0);
    engine::SceneObject* dog = f.Find("Dog");
    ASSERT_NE(dog, nullptr);
    const engine::Vector3 dogStart = dog->transform().position();
    f.Advance(2.0);
    EXPECT_GT(engine::Distance(dog->transform().position(), dogStart), 0.5f);  // on his loop

    GrannyMovement& granny = f.Part<GrannyMovement>("StoryGranny");
    // Sent again and again to where the dog is until she has him.
    ASSERT_TRUE(f.StepUntil(
        [&] {
            if (!granny.watching() && !granny.hasTarget()) {
                granny.NowMove();
                granny.MoveToBrokenObject(dog->transform().position());
            }
            return f.Shown("DogCaughtCutscene");
        },
        60.0));
    EXPECT_EQ(f.Part<PunishmentBar>("Punishments").dogPunishments, 1);
    EXPECT_FALSE(f.Shown("StoryHud"));  // hidden under the capture cutscene
    f.Advance(5.5);
    EXPECT_FALSE(f.Shown("DogCaughtCutscene"));
    EXPECT_TRUE(f.Shown("StoryHud"));
}

}  // namespace
