#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "SceneFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/RectTransform.h"
#include "player/CatHand.h"
#include "settings/PrefKeys.h"
#include "story/StoryBreakable.h"

namespace {

using engine::Vector2;
using engine::Vector3;
using scene_test::SceneFixture;

// Story play in the real story-mode scene, from the menu's PLAY, with Granny catching the pets
// the way she does in play: something breaks beside a pet, she comes to look and finds it.
class StoryLevelsSceneTest : public ::testing::Test {
protected:
    // In the kitchen, clear of the dog's round and beside the kitchen's hiding box.
    static constexpr Vector3 kCatSpot{6.2f, 0.0f, -1.0f};

    void PlayToTheHouse() {
        f.Start(1);
        f.Step();
        f.Tap("Option1Play");
        f.Advance(3.2);
        f.Tap("StorySkip");
        ASSERT_TRUE(f.Shown("Cat"));
        CloseObjective();
    }
    void CloseObjective() {
        if (f.Shown("StoryObjectiveOk")) f.Tap("StoryObjectiveOk");
    }
    void PutCat(Vector3 where) {
        f.Find("Cat")->transform().SetPosition(where);
        f.Step(2);
    }
    // The named breakable falls and breaks at `where`, as a thrown one does when it lands.
    void BreakAt(const std::string& name, Vector3 where) {
        engine::SceneObject* o = f.Find(name);
        ASSERT_NE(o, nullptr) << name;
        ASSERT_TRUE(o->activeInHierarchy()) << name;
        o->transform().SetPosition(where + Vector3(0.0f, 0.8f, 0.0f));
        if (o->GetComponent<StoryBreakable>() == nullptr) o->AddComponent<StoryBreakable>();
        if (auto* body = o->GetComponent<engine::Rigidbody>()) body->WakeUp();
        ASSERT_TRUE(f.StepUntil([&] { return f.Find(name) == nullptr; }, 3.0)) << name;
    }
    // Breaks `name` beside the cat and waits for Granny to come and catch it.
    bool CaughtOver(const std::string& name) {
        BreakAt(name, kCatSpot + Vector3(-0.6f, 0.0f, -0.5f));
        return f.StepUntil([&] { return f.Shown("CatCaughtCutscene"); }, 40.0);
    }
    Vector2 Centre(const std::string& name) {
        return f.Part<engine::RectTransform>(name).screenRect().center();
    }
    std::int32_t StoredLevel() {
        return f.prefs().GetInt(PrefKeys::StoryLevel.name, PrefKeys::StoryLevel.defaultValue);
    }

    SceneFixture f;
};

TEST_F(StoryLevelsSceneTest, EachCaptureMovesTheCatMarkerAlongTheBarOnScreen) {
    PlayToTheHouse();
    PutCat(kCatSpot);
    const Vector2 start = Centre("CatMarker");
    const Vector2 dog = Centre("DogMarker");
    float last = start.x;
    for (const char* vase : {"Plate 1", "Plate 2"}) {
        ASSERT_TRUE(CaughtOver(vase)) << vase;
        // The marker is drawn further along, on its own row; the dog's stays put.
        const Vector2 now = Centre("CatMarker");
        EXPECT_GT(now.x, last + 20.0f) << vase;
        EXPECT_FLOAT_EQ(now.y, start.y);
        EXPECT_EQ(Centre("DogMarker"), dog);
        last = now.x;
        ASSERT_TRUE(f.StepUntil([&] { return !f.Shown("CatCaughtCutscene"); }, 10.0));
    }
}

TEST_F(StoryLevelsSceneTest, APanelEndsTheLevelAndGoesWhenTheNextLevelStarts) {
    PlayToTheHouse();
    PutCat(kCatSpot);
    const Vector2 start = Centre("CatMarker");
    for (const char* plate : {"Plate 1", "Plate 2", "Plate 3"}) {
        ASSERT_TRUE(CaughtOver(plate)) << plate;
        ASSERT_TRUE(f.StepUntil([&] { return !f.Shown("CatCaughtCutscene"); }, 10.0));
    }
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("CatPunishmentPanel"); }, 15.0));
    EXPECT_EQ(StoredLevel(), 2);  // level 1 is behind the player
    // Level 2 begins by itself: the panel goes, the markers are back at the start.
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("Sugar bowl"); }, 10.0));
    EXPECT_FALSE(f.Shown("CatPunishmentPanel"));
    EXPECT_TRUE(f.Shown("StoryHud"));
    EXPECT_EQ(Centre("CatMarker"), start);
    EXPECT_FALSE(f.Shown("Teapot"));
}

// The panel's two buttons, pressed while it shows.
struct PanelCase {
    const char* button;
    bool menuShown;        // the main menu is up afterwards
    const char* levelOwn;  // an object of the level shown afterwards
};

class StoryPanelButtons : public StoryLevelsSceneTest,
                          public ::testing::WithParamInterface<PanelCase> {};

TEST_P(StoryPanelButtons, TakeThePanelAwayAndDoWhatTheySay) {
    const PanelCase c = GetParam();
    PlayToTheHouse();
    PutCat(kCatSpot);
    for (const char* plate : {"Plate 1", "Plate 2", "Plate 3"}) {
        ASSERT_TRUE(CaughtOver(plate)) << plate;
        ASSERT_TRUE(f.StepUntil([&] { return !f.Shown("CatCaughtCutscene"); }, 10.0));
    }
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("CatPunishmentPanel"); }, 15.0));
    f.Tap(c.button);
    EXPECT_FALSE(f.Shown("CatPunishmentPanel"));
    EXPECT_EQ(f.Shown("MainMenuPanel"), c.menuShown);
    // Nothing of the story stays drawn over the menu; in the house the cat plays on.
    for (const char* own : {"Cat", "Controls", "StoryHud"}) EXPECT_EQ(f.Shown(own), !c.menuShown);
    f.Advance(8.0);  // well past the panel's own time: nothing comes back by itself
    EXPECT_FALSE(f.Shown("CatPunishmentPanel"));
    EXPECT_EQ(f.Shown("MainMenuPanel"), c.menuShown);
    if (c.menuShown) {
        // PLAY goes on at the level reached.
        f.Tap("Option1Play");
        EXPECT_TRUE(f.Shown("Cat"));
    }
    EXPECT_TRUE(f.Shown(c.levelOwn)) << c.levelOwn;
}

INSTANTIATE_TEST_SUITE_P(Buttons, StoryPanelButtons,
                         ::testing::Values(PanelCase{"CatPunishmentPanelRetry", false, "Teapot"},
                                           PanelCase{"CatPunishmentPanelMenu", true,
                                                     "Sugar bowl"}));

TEST_F(StoryLevelsSceneTest, ACatHiddenInABoxDuringTheChaseIsNotCaught) {
    PlayToTheHouse();
    PutCat(kCatSpot);
    BreakAt("Plate 1", kCatSpot + Vector3(-0.6f, 0.0f, -0.5f));
    // Granny has seen the cat: her emoji shows over her head.
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("StoryGrannyEmoji"); }, 40.0));
    ASSERT_TRUE(f.Shown("Box 2Hide"));
    f.Tap("Box 2Hide");
    ASSERT_TRUE(f.Shown("Box 2ComeOut"));
    for (int frame = 0; frame < 900; ++frame) {
        f.Step();
        ASSERT_FALSE(f.Shown("CatCaughtCutscene")) << "caught in the box after " << frame;
    }
    EXPECT_FALSE(f.Shown("StoryGrannyEmoji"));
}

TEST_F(StoryLevelsSceneTest, ABreakDuringTheCaptureCardBringsGrannyAfterIt) {
    PlayToTheHouse();
    PutCat(kCatSpot);
    ASSERT_TRUE(CaughtOver("Plate 1"));
    // While the card shows, something breaks across the house.
    const Vector3 dropped{-5.5f, 0.0f, -4.3f};
    BreakAt("Vase 1", dropped);
    ASSERT_TRUE(f.Shown("CatCaughtCutscene"));
    // The plate's pieces may still lie in the kitchen: the vase's are those by where it fell.
    std::optional<Vector3> broken;
    engine::ForEachObject([&](engine::SceneObject& o) {
        if (o.name() != "BrokenPieces") return true;
        const Vector3 at = o.transform().position();
        if (!broken || engine::Distance(at, dropped) < engine::Distance(*broken, dropped)) {
            broken = at;
        }
        return true;
    });
    ASSERT_TRUE(broken);
    ASSERT_LT(engine::Distance(Vector3(broken->x, 0.0f, broken->z), dropped), 1.5f);
    ASSERT_TRUE(f.StepUntil([&] { return !f.Shown("CatCaughtCutscene"); }, 10.0));
    // Once it is over she goes to see what broke.
    engine::SceneObject* granny = f.Find("StoryGrannyAgent");
    const auto flatDistance = [&] {
        const Vector3 at = granny->transform().position();
        return engine::Distance(Vector3(at.x, 0.0f, at.z), Vector3(broken->x, 0.0f, broken->z));
    };
    EXPECT_TRUE(f.StepUntil([&] { return flatDistance() < 1.0f; }, 20.0))
        << "Granny stayed " << flatDistance() << " m from the break";
}

TEST_F(StoryLevelsSceneTest, RestartInThePausePanelPlaysTheLevelAgainWithItsThingsMended) {
    PlayToTheHouse();
    BreakAt("Teapot", {-3.0f, 0.0f, -1.5f});  // one of level 1's own
    EXPECT_EQ(f.Find("Teapot"), nullptr);
    f.Tap("StoryPause");
    f.Tap("StoryRestart");
    EXPECT_FALSE(f.Shown("StoryPausePanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(f.Shown("Teapot"));
    f.Step(3);
    const Vector3 start{-2.0f, 0.0f, 1.4f};  // level 1's start in the house
    const Vector3 cat = f.Find("Cat")->transform().position();
    EXPECT_LT(engine::Distance(Vector3(cat.x, 0.0f, cat.z), start), 0.3f);
}

// PLAY with a level kept from an earlier game: `own` is a thing of the level played.
struct StoredCase {
    std::int32_t stored;
    std::int32_t played;
    const char* own;
};

class StoryStoredLevel : public StoryLevelsSceneTest,
                         public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoryStoredLevel, PlayGoesOnThereAndAFinishedStoryStartsAgain) {
    const StoredCase c = GetParam();
    f.prefs().SetInt(PrefKeys::StoryLevel.name, c.stored);
    f.Start(1);
    f.Step();
    f.Tap("Option1Play");
    f.Step(2);
    EXPECT_TRUE(f.Shown(c.own));
    EXPECT_EQ(StoredLevel(), c.played);
}

INSTANTIATE_TEST_SUITE_P(Stored, StoryStoredLevel,
                         ::testing::Values(StoredCase{2, 2, "Cookie jar"},
                                           StoredCase{4, 1, "Piggy bank"}));

TEST_F(StoryLevelsSceneTest, OnlyOneMusicPlaysAndTheMenuComesBackClear) {
    f.Start(1);
    f.Step();
    EXPECT_TRUE(f.Shown("MenuMusic"));
    f.Tap("Option1Play");
    EXPECT_FALSE(f.Shown("MenuMusic"));  // the story's own music takes over
    EXPECT_TRUE(f.Shown("StoryMusic"));
    f.Advance(3.2);
    f.Tap("StorySkip");
    CloseObjective();
    f.Tap("StoryPause");
    f.Tap("StoryPauseMenu");
    EXPECT_TRUE(f.Shown("MainMenuPanel"));
    EXPECT_TRUE(f.Shown("MenuMusic"));
    EXPECT_FALSE(f.Shown("StoryMusic"));
    for (const char* own : {"Cat", "Controls", "StoryHud", "StoryPausePanel"}) {
        EXPECT_FALSE(f.Shown(own)) << own;
    }
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // Back in, the cat has its house at once, at the level it was on.
    f.Tap("Option1Play");
    EXPECT_TRUE(f.Shown("Cat"));
    EXPECT_TRUE(f.Shown("Teapot"));
    EXPECT_FALSE(f.Shown("MenuMusic"));
}

}  // namespace
