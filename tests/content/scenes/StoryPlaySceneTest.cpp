#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "SceneFixture.h"
#include "content/HouseLayout.h"
#include "mischief/DoorHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ModelAsset.h"
#include "platform/ui/Graphic.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "story/DogMovement.h"
#include "story/LevelManager.h"
#include "story/PunishmentBar.h"
#include "story/StoryGameplay.h"
#include "story/StoryGranny.h"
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
    EXPECT_FALSE(engine::FindObjectsOfType<DoorHandler>().empty());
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

    StoryGranny& granny = f.Part<StoryGranny>("StoryGranny");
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

TEST_F(StoryPlaySceneTest, TheDogBarksAtTheCatNearHisStopOncePlayingHisBarkClip) {
    Play();
    f.Advance(13.0);
    engine::SceneObject* dog = f.Find("Dog");
    ASSERT_NE(dog, nullptr);
    auto& walk = f.Part<DogMovement>("Dog");
    auto& animator = f.Part<engine::Animator>("Dog");
    const auto& figure = f.Part<engine::CharacterFigure>("DogModel");
    const auto model = engine::ModelAsset::Find(figure.model);
    ASSERT_NE(model, nullptr);
    const int bark = model->FindClip("Bark");
    ASSERT_GE(bark, 0);
    const auto barking = [&] {
        const auto clips = figure.ModelClips(*model, 0.2f);
        return !clips.empty() && clips.front().clip == bark;
    };

    // On his loop he walks and does not bark, the cat being far off.
    ASSERT_TRUE(f.StepUntil([&] { return !walk.waiting(); }, 10.0));
    EXPECT_EQ(animator.state(), engine::AnimState::Walking);
    EXPECT_FALSE(barking());
    ASSERT_TRUE(f.StepUntil([&] { return walk.waiting(); }, 30.0));
    EXPECT_FALSE(barking());

    // The cat comes up to him at his stop: one bark, the bark clip and the alert sound.
    engine::SceneObject* cat = f.Find("Cat");
    ASSERT_NE(cat, nullptr);
    cat->transform().SetPosition(dog->transform().position() + engine::Vector3(1.2f, 0.0f, 0.0f));
    ASSERT_TRUE(f.StepUntil(barking, 1.0));
    EXPECT_EQ(animator.state(), engine::AnimState::Angry);
    EXPECT_TRUE(f.Part<engine::AudioSource>("Dog").isPlaying());
    // The bark moves his jaw: the clip is not the standing pose.
    const engine::ModelMesh& mesh = *model->FindMesh("");
    std::vector<engine::ModelVertex> standing;
    std::vector<engine::ModelVertex> woof;
    model->Pose(mesh, {{model->FindClip("Idle"), 0.15f, 1.0f}}, standing);
    model->Pose(mesh, figure.ModelClips(*model, 0.15f), woof);
    float moved = 0.0f;
    for (std::size_t i = 0; i < woof.size(); ++i) {
        moved = std::max(moved, engine::Distance(woof[i].position, standing[i].position));
    }
    EXPECT_GT(moved, 0.01f);
    // Once a stop: with the cat still there he is quiet again until he walks on.
    ASSERT_TRUE(f.StepUntil([&] { return !barking(); }, 2.0));
    bool barkedAgain = false;
    EXPECT_TRUE(f.StepUntil(
        [&] {
            barkedAgain = barkedAgain || barking();
            return !walk.waiting();
        },
        10.0));
    EXPECT_FALSE(barkedAgain);
}

// Level n shows its own objects from the layout and none of the other levels'.
void ExpectLevelShown(SceneFixture& f, const content::HouseLayout& layout, std::size_t shown) {
    for (std::size_t n = 0; n < layout.levels.size(); ++n) {
        for (const content::LayoutObject& o : layout.levels[n].objects) {
            EXPECT_EQ(f.Shown(o.name), n + 1 == shown) << o.name << " in level " << shown;
        }
    }
}

TEST_F(StoryPlaySceneTest, EachLevelShowsOnlyItsOwnObjectsAndThirdCapturesMoveOnALevel) {
    const auto layout = content::LoadShippedHouse();
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->levels.size(), 3u);
    Play();
    f.Advance(13.0);
    ASSERT_TRUE(f.Shown("Cat"));
    LevelManager& levels = f.Part<LevelManager>("StoryLevels");
    PunishmentBar& bar = f.Part<PunishmentBar>("Punishments");
    ExpectLevelShown(f, *layout, 1);

    // The cat's third capture ends level 1: its closing cutscene plays with the heads-up display
    // put away, then its panel shows, then level 2 with its own things, the counters back at
    // the start and the cat at level 2's start.
    for (int i = 0; i < 3; ++i) bar.PunishCat();
    EXPECT_TRUE(f.Shown("CatClosingCutscene"));
    EXPECT_FALSE(f.Shown("StoryHud"));
    EXPECT_FALSE(f.Shown("CatPunishmentPanel"));
    f.Advance(6.4);
    EXPECT_FALSE(f.Shown("CatClosingCutscene"));
    EXPECT_TRUE(f.Shown("CatPunishmentPanel"));
    f.Advance(4.5);
    ExpectLevelShown(f, *layout, 1);
    f.Advance(1.0);
    EXPECT_EQ(levels.currentLevel, 2);
    ExpectLevelShown(f, *layout, 2);
    EXPECT_EQ(bar.catPunishments, 0);
    const engine::Vector3 start = layout->starts.at("story2").position;
    const engine::Vector3 cat = f.Find("Cat")->transform().position();
    EXPECT_LT(engine::Distance(engine::Vector3(cat.x, 0.0f, cat.z), start), 0.3f);

    // The dog's third capture does the same for level 3.
    for (int i = 0; i < 3; ++i) bar.PunishDog();
    EXPECT_TRUE(f.Shown("DogClosingCutscene"));
    f.Advance(6.4 + 5.5);
    EXPECT_EQ(levels.currentLevel, 3);
    ExpectLevelShown(f, *layout, 3);
}

TEST_F(StoryPlaySceneTest, AThrownBreakableShattersIntoPiecesThatGrannyComesToSee) {
    Play();
    f.Advance(13.0);
    engine::SceneObject* cat = f.Find("Cat");
    ASSERT_TRUE(f.Shown("Cat"));
    auto* input = f.engine().GetService<engine::Input>();
    auto press = [&](engine::Key key) {
        input->InjectKey(key, true);
        f.Step();
        input->InjectKey(key, false);
        f.Step();
    };
    // The dog's round passes the coffee table; he is sent off so he cannot stand in the aim.
    f.Find("Dog")->SetActive(false);
    // In front of the coffee table, looking down at level 1's fruit bowl on its edge.
    const std::string name = "Fruit bowl";
    cat->transform().SetPositionAndRotation({-4.0f, 0.0f, -3.2f}, engine::Euler(0, 180, 0));
    engine::Transform& eye = CatController::instance->CameraTarget->transform();
    const engine::Vector3 bowl = f.Find(name)->transform().position();
    const float drop = eye.position().y - bowl.y;
    eye.SetLocalRotation(engine::Euler(
        std::atan2(drop, engine::Distance(eye.position(), bowl)) * engine::kRad2Deg, 0, 0));
    f.Step(3);
    press(engine::Key::E);
    ASSERT_TRUE(CatHand::Instance->isHolding);
    ASSERT_EQ(CatHand::Instance->heldObject->name(), name);

    // Turned to the open floor, a tap on the look area throws it.
    cat->transform().SetRotation(engine::Euler(0, 0, 0));
    f.Step(10);
    input->InjectTouch(1, engine::TouchPhase::Began, {1000, 500});
    f.Step();
    input->InjectTouch(1, engine::TouchPhase::Ended, {1000, 500});
    f.Step();
    ASSERT_FALSE(CatHand::Instance->isHolding);
    std::optional<engine::Vector3> landing;
    ASSERT_TRUE(f.StepUntil(
        [&] {
            engine::SceneObject* flying = f.Find(name);
            if (flying != nullptr) landing = flying->transform().position();
            return flying == nullptr;
        },
        4.0));
    ASSERT_TRUE(landing);
    EXPECT_GT(engine::Distance(*landing, bowl), 0.5f);  // it flew, it did not just drop

    engine::SceneObject* pieces = f.Find("BrokenPieces");
    ASSERT_NE(pieces, nullptr);
    EXPECT_TRUE(pieces->activeInHierarchy());
    EXPECT_LT(engine::Distance(pieces->transform().position(), *landing), 0.3f);
    StoryGranny& granny = f.Part<StoryGranny>("StoryGranny");
    EXPECT_TRUE(granny.watching());
    const engine::Vector3 heading = f.Part<engine::NavMeshAgent>("StoryGrannyAgent").destination();
    EXPECT_LT(engine::Distance(engine::Vector3(heading.x, 0.0f, heading.z),
                               engine::Vector3(landing->x, 0.0f, landing->z)),
              0.6f);

    // The pieces lie about for 5 seconds, then the engine clears them away.
    f.Advance(4.8);
    EXPECT_NE(f.Find("BrokenPieces"), nullptr);
    f.Advance(0.4);
    EXPECT_EQ(f.Find("BrokenPieces"), nullptr);
}

}  // namespace
