#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "SceneFixture.h"
#include "content/HouseLayout.h"
#include "mischief/DoorHandler.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshGate.h"
#include "platform/physics/Physics.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ModelAsset.h"
#include "platform/ui/Graphic.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "story/DogMovement.h"
#include "story/DoorOpener.h"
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

// The name of the door whose doorway the point stands in while that door is not fully open
// (shut, or on its way), or empty.
std::string ShutDoorwayAt(const engine::Vector3& point) {
    for (const DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) {
        if (!door->navGate || (door->isOpen && !door->swinging())) continue;
        const engine::NavMeshGate& gate = *door->navGate;
        const engine::Vector3 local = gate.transform().InverseTransformPoint(point) - gate.center;
        if (std::fabs(local.x) <= gate.size.x / 2 && std::fabs(local.z) <= gate.size.z / 2) {
            return door->name();
        }
    }
    return {};
}

// After the opening, with the cat in the house.
class StoryDoorsTest : public StoryPlaySceneTest {
protected:
    void SetUp() override {
        Play();
        granny = &f.Part<StoryGranny>("StoryGranny");
        opener = &f.Part<DoorOpener>("StoryGranny");
        for (const DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) {
            if (door->isOpen) openAtStart.push_back(door->name());
        }
        // Granny walks her round while the opening plays.
        Watch(13.0);
        ASSERT_TRUE(f.Shown("Cat"));
        cat = f.Find("Cat");
    }
    // Steps `seconds` of game time, noting every frame Granny or the dog stands in the doorway
    // of a door that is not fully open.
    void Watch(double seconds, const std::function<bool()>& done = {}) {
        const double end = f.now() + seconds;
        while (f.now() < end && !(done && done())) {
            f.Step();
            const std::string byGranny = ShutDoorwayAt(granny->agent->transform().position());
            if (!byGranny.empty()) walkedThrough.insert("Granny through " + byGranny);
            const std::string byDog = ShutDoorwayAt(f.Find("Dog")->transform().position());
            if (!byDog.empty()) walkedThrough.insert("the dog through " + byDog);
        }
    }
    void Press(engine::Key key) {
        auto* input = f.engine().GetService<engine::Input>();
        input->InjectKey(key, true);
        f.Step();
        input->InjectKey(key, false);
        f.Step();
    }

    engine::SceneObject* cat = nullptr;
    StoryGranny* granny = nullptr;
    DoorOpener* opener = nullptr;
    std::set<std::string> walkedThrough;
    std::vector<std::string> openAtStart;
};

TEST_F(StoryDoorsTest, GrannyOpensEachShutDoorOnHerRoundAndNeverWalksThroughOne) {
    const std::vector<DoorHandler*> doors = engine::FindObjectsOfType<DoorHandler>();
    ASSERT_EQ(doors.size(), 4u);
    EXPECT_TRUE(openAtStart.empty()) << openAtStart.front() << " is open at the start";
    // Her round passes all four doors of the house.
    Watch(60.0);
    EXPECT_TRUE(walkedThrough.empty()) << *walkedThrough.begin();
    for (const DoorHandler* door : doors) EXPECT_TRUE(door->isOpen) << door->name();
    EXPECT_EQ(f.Played("DoorOpen"), 4) << "each door is heard as she opens it";
    EXPECT_EQ(opener->waitingAt(), nullptr);
}

TEST_F(StoryDoorsTest, ADoorTheCatShutsInHerFaceIsOpenedAgainAndSheGoesThrough) {
    // She stops at the next shut door on her round and opens it.
    Watch(30.0, [&] { return opener->waitingAt() != nullptr; });
    ASSERT_NE(opener->waitingAt(), nullptr);
    DoorHandler& door = *opener->waitingAt();
    EXPECT_TRUE(door.isOpen);
    const engine::Transform& doorway = door.navGate->transform();
    const engine::Vector3 across = doorway.forward();
    const auto grannySide = [&] {
        return glm::dot(granny->agent->transform().position() - doorway.position(), across);
    };
    const float side = grannySide() > 0.0f ? 1.0f : -1.0f;

    // The cat waits on the other side, looking at the leaf as it swings open; the moment she
    // walks on, it shuts the door in her face with its door button.
    cat->transform().SetPosition(doorway.position() - across * (side * 1.4f));
    Watch(1.0, [&] { return !door.swinging(); });
    engine::Transform& eye = CatController::instance->CameraTarget->transform();
    const engine::Vector3 to = door.transform().position() - eye.position();
    cat->transform().SetRotation(engine::Euler(0.0f, std::atan2(to.x, to.z) * engine::kRad2Deg, 0));
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    eye.SetLocalRotation(engine::Euler(std::atan2(-to.y, flat) * engine::kRad2Deg, 0.0f, 0.0f));
    Watch(0.1);
    EXPECT_EQ(opener->waitingAt(), nullptr) << "the door is open: she walks on";
    ASSERT_EQ(CatHand::Instance->currentDoor.get(), &door.sceneObject());
    const int heard = f.Played("DoorOpen");
    Press(engine::Key::F);
    // One state and one swing: she stops and opens it again from where the leaf stands.
    EXPECT_EQ(opener->waitingAt(), &door);
    EXPECT_TRUE(door.isOpen);
    EXPECT_LE(door.runningRoutines(), 1);
    EXPECT_EQ(f.Played("DoorOpen") - heard, 2)
        << "the cat's button and her opening again are both heard";
    Watch(1.0, [&] { return !door.swinging(); });
    EXPECT_TRUE(door.isOpen);

    // She goes on through it.
    const auto beyond = [&] { return grannySide() * side < -1.0f; };
    Watch(10.0, beyond);
    EXPECT_TRUE(beyond()) << "she is held at the door";
    EXPECT_TRUE(walkedThrough.empty()) << *walkedThrough.begin();
}

TEST_F(StoryDoorsTest, SentToANoiseTwoShutDoorsAwaySheOpensBothAndGetsThere) {
    for (DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) {
        if (door->isOpen) door->Open();  // the cat has shut every door again
    }
    Watch(1.0);
    // The room across the house from hers, diagonally: two doorways either way round.
    const engine::Vector3 at = granny->agent->transform().position();
    const engine::Vector3 noise(at.x > 0.0f ? -4.0f : 4.0f, 0.0f, at.z > 0.0f ? -3.0f : 3.0f);
    granny->MoveToBrokenObject(noise);
    const auto there = [&] {
        const engine::Vector3 p = granny->agent->transform().position();
        return engine::Distance(engine::Vector3(p.x, 0.0f, p.z), noise) < 1.0f;
    };
    Watch(30.0, there);
    EXPECT_TRUE(there()) << "she stopped at " << granny->agent->transform().position().x << ", "
                         << granny->agent->transform().position().z;
    int opened = 0;
    for (const DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) opened += door->isOpen;
    EXPECT_EQ(opened, 2);
    EXPECT_TRUE(walkedThrough.empty()) << *walkedThrough.begin();
}

TEST_F(StoryDoorsTest, TheDogStopsAtAShutDoorAndGoesOnToHisNextPoint) {
    // A round whose every other point lies in the kitchen, behind its shut door.
    engine::SceneObject& kitchen = f.active().CreateObject("KitchenSpot");
    kitchen.transform().SetPosition({3.0f, 0.0f, -3.0f});
    engine::SceneObject& living = f.active().CreateObject("LivingRoomSpot");
    living.transform().SetPosition({-4.5f, 0.0f, -1.5f});
    // Granny, who opens doors, is out of the house.
    f.Find("StoryGrannyAgent")->SetActive(false);
    for (DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) {
        if (door->isOpen) door->Open();  // and the doors she opened shut again
    }
    DogMovement& dog = f.Part<DogMovement>("Dog");
    dog.movePoints = {&kitchen, &living, &kitchen, &living};
    dog.waitAtDestination = 1;
    const engine::Transform& body = dog.transform();
    float eastmost = body.position().x;
    bool cameBack = false;
    const double end = f.now() + 40.0;
    while (f.now() < end) {
        Watch(0.1);
        eastmost = std::max(eastmost, body.position().x);
        cameBack =
            cameBack || engine::Distance(body.position(), living.transform().position()) < 0.5f;
    }
    EXPECT_LT(eastmost, 0.0f) << "the dog went into the kitchen";
    EXPECT_TRUE(cameBack) << "the dog stays at the door";
    EXPECT_TRUE(walkedThrough.empty()) << *walkedThrough.begin();
}

}  // namespace
