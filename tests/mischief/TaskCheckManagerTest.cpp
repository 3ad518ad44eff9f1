/*
 * Breaks and tears tagged objects through their listeners and follows each one to the rule
 * holder's counts, the board's ticks, the adverts asked for and the events that Firebase receives.
 * Break makes a fresh object for each piece, destroys it through its listener and steps a frame.
 * The first batch's rules need three pieces each, and the second batch's rules tick only once the
 * board index is 3, so several tests finish the first batch before they start. The errand hooks at
 * the end tick a separate ErrandBoard instead of the task board.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RulesFixture.h"
#include "mischief/CoatListener.h"
#include "mischief/CurtainListener.h"
#include "mischief/CushionListener.h"
#include "mischief/ErrandBoard.h"
#include "mischief/PlateBreakListener.h"
#include "mischief/VaseBreakListener.h"
#include "platform/core/Time.h"

using namespace engine;
using mischief_test::RulesScene;
using Strings = std::vector<std::string>;

namespace {

TEST(MischiefRules, TheThirdVaseTicksItsRowAsksForTheAdvertAndReportsTheFourthDoesNothingMore) {
    RulesScene scene;
    // One short of the three a vase task needs, so neither a tick nor an advert may come yet.
    scene.Break<VaseBreakListener>(2, "Destroy");
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(scene.ads->interstitials.empty());

    scene.Break<VaseBreakListener>(1, "Destroy");
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(scene.ads->interstitials, Strings{"VaseBreak"});
    EXPECT_EQ(scene.TaskEvents(), Strings{"GD_Other_VaseBreak_TaskCompleted"});
    // The same completion is also logged under a name with "GA_" in front, so it is reported twice
    // in all, once on each route.
    EXPECT_EQ(scene.h.log().Count(LogLevel::Info, "GA_GD_Other_VaseBreak_TaskCompleted"), 1);

    scene.Break<VaseBreakListener>(1, "Destroy");
    // Counting goes on past three. Only the tick, the advert and the event are held to the moment
    // the third vase breaks.
    EXPECT_EQ(scene.rules->brokenVaseCount, 4);
    EXPECT_EQ(scene.ads->interstitials, Strings{"VaseBreak"});
    EXPECT_EQ(scene.TaskEvents().size(), 1u);
}

TEST(MischiefRules, EachFirstBatchRuleTicksItsOwnRowWithItsPlacementAndEvent) {
    struct Case {
        const char* what;
        // A pointer to the member template lets one loop run different listener types. Default
        // arguments are lost through such a pointer, so the tag has to be passed in each call.
        void (RulesScene::*breakSome)(int, const std::string&);
        const char* tag;
        std::vector<bool> ticks;
        const char* placement;
        const char* event;
    };
    const Case cases[] = {
        {"cushions",
         &RulesScene::Break<CushionListener>,
         "Tear",
         {false, true, false},
         "CheckForCushion",
         "GD_Other_TearCushions_TaskCompleted"},
        {"plates",
         &RulesScene::Break<PlateBreakListener>,
         "Destroy",
         {false, false, true},
         "CheckForPlates",
         "GD_Other_BreakPlates_TaskCompleted"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so that counts, ticks and adverts all start empty.
        RulesScene scene;
        (scene.*c.breakSome)(2, c.tag);
        EXPECT_TRUE(scene.ads->interstitials.empty());
        (scene.*c.breakSome)(1, c.tag);
        EXPECT_EQ(scene.Ticks(), c.ticks);
        EXPECT_EQ(scene.ads->interstitials, Strings{c.placement});
        EXPECT_EQ(scene.TaskEvents(), Strings{c.event});
    }
}

TEST(MischiefRules, ObjectsWithoutTheExpectedTagCountNothing) {
    RulesScene scene;
    // Vases get the tag that cushions need and cushions the one that vases need, so a rule that
    // accepted any known tag would fail here.
    scene.Break<VaseBreakListener>(3, "Tear");
    scene.Break<CushionListener>(3, "Destroy");
    scene.Break<CurtainListener>(1, "Untagged");
    EXPECT_EQ(scene.rules->brokenVaseCount, 0);
    EXPECT_EQ(scene.rules->tornCushions, 0);
    EXPECT_EQ(scene.rules->CurtainCount, 0);
    EXPECT_TRUE(scene.TaskEvents().empty());
}

TEST(MischiefRules, AfterTheBoardMovesOnFirstBatchObjectsAreCountedButTickNothing) {
    RulesScene scene;
    scene.Break<VaseBreakListener>(3, "Destroy");
    scene.Break<CushionListener>(3, "Tear");
    scene.Break<PlateBreakListener>(3, "Destroy");
    // The rest of the test means nothing unless the board has really moved on, so it stops here if
    // it has not.
    ASSERT_EQ(scene.board->currentTaskIndex, 3);
    // Drops the three adverts from the first batch, so that anything found later was asked for
    // after it.
    scene.ads->interstitials.clear();

    scene.Break<VaseBreakListener>(3, "Destroy");
    scene.Break<PlateBreakListener>(1, "Destroy");
    // Three vases before the change of batch and three after make 6. The plates go from 3 to 4 in
    // the same way.
    EXPECT_EQ(scene.rules->brokenVaseCount, 6);
    EXPECT_EQ(scene.rules->BrokenPlateCount, 4);
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{false, false, false}));
    EXPECT_TRUE(scene.ads->interstitials.empty());
}

// The house has one curtain and one coat: torn while the first batch shows, each is torn for
// show and stays, so that its task can still be done once the board comes to it.
TEST(MischiefRules, ACurtainOrCoatTornBeforeItsTaskShowsStaysForItsTask) {
    RulesScene scene;
    // Made by hand and not through Break, because the same two objects have to be torn a second
    // time later on.
    const engine::Ref<engine::SceneObject> curtain(&scene.Make<CurtainListener>("Curtain", "Tear"));
    const engine::Ref<engine::SceneObject> coat(&scene.Make<CoatListener>("Coat", "Tear"));
    curtain->GetComponent<BreakListener>()->DestroyThis();
    coat->GetComponent<BreakListener>()->DestroyThis();
    // A listener's object is removed at the end of a frame, so only after this step do the checks
    // show that the two were kept.
    scene.h.Step();
    ASSERT_TRUE(curtain);
    ASSERT_TRUE(coat);
    // The early tears are not counted either, so the counts of 1 at the end come from the second
    // tears alone.
    EXPECT_EQ(scene.rules->CurtainCount, 0);
    EXPECT_EQ(scene.rules->CoatCount, 0);
    EXPECT_TRUE(scene.ads->interstitials.empty());

    scene.Break<VaseBreakListener>(3, "Destroy");
    scene.Break<CushionListener>(3, "Tear");
    scene.Break<PlateBreakListener>(3, "Destroy");
    ASSERT_EQ(scene.board->currentTaskIndex, 3);
    curtain->GetComponent<BreakListener>()->DestroyThis();
    coat->GetComponent<BreakListener>()->DestroyThis();
    scene.h.Step();
    // The curtain is row 0 and the coat row 2 of the second batch. Row 1, hiding in a box, is
    // untouched.
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(scene.rules->CurtainCount, 1);
    EXPECT_EQ(scene.rules->CoatCount, 1);
}

TEST(MischiefRules, SecondBatchRulesTickAgainOnEveryTearUnderTheCurtainPlacement) {
    RulesScene scene;
    scene.Break<VaseBreakListener>(3, "Destroy");
    scene.Break<CushionListener>(3, "Tear");
    scene.Break<PlateBreakListener>(3, "Destroy");
    scene.ads->interstitials.clear();
    // The list of events cannot be emptied here as the adverts were, so the test counts from where
    // it stands.
    const std::size_t eventsBefore = scene.TaskEvents().size();

    scene.Break<CurtainListener>(2, "Tear");
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{true, false, false}));
    // Unlike the fourth vase, a second curtain asks for the advert again, though its row is
    // already ticked.
    EXPECT_EQ(scene.ads->interstitials, (Strings{"CurtainTeared", "CurtainTeared"}));

    scene.Break<CoatListener>(1, "Tear");
    EXPECT_EQ(scene.Ticks(), (std::vector<bool>{true, false, true}));
    EXPECT_EQ(scene.ads->interstitials.size(), 3u);
    const Strings events = scene.TaskEvents();
    // Two curtains and one coat make three new events. The check also guards the back() below,
    // which needs a list that is not empty.
    ASSERT_EQ(events.size(), eventsBefore + 3);
    // The coat was torn last, and it reports under the curtain's event name.
    EXPECT_EQ(events.back(), "GD_Other_CurtainTeared_TaskCompleted");
}

TEST(MischiefRules, AHideDuringAChaseIsUsedUpOnlyByTheHideThatTicksItsTask) {
    struct Case {
        const char* what;
        bool irritated;
        bool secondBatch;
        bool ticked;
        bool usedUp;
    };
    // A hide ticks its task only when Granny has been irritated and the second batch is on show.
    // The first two cases each lack one of these and must leave the rule unused.
    for (const Case& c : {Case{"no chase yet", false, true, false, false},
                          Case{"first batch shown", true, false, false, false},
                          Case{"second batch shown", true, true, true, true}}) {
        SCOPED_TRACE(c.what);
        RulesScene scene;
        if (c.secondBatch) {
            // Ticks the rows on the board directly, past the rules, so no adverts from the first
            // batch mix with the one a hide may ask for.
            for (int row : {0, 1, 2}) scene.board->CompleteTask(row);
        }
        if (c.irritated) scene.rules->PlayerIrritatedGranny();
        scene.rules->PlayerHidSuccessfully();
        // Despite its name, the flag stays false after a hide during a chase that ticked nothing.
        // It turns true only with the tick.
        EXPECT_EQ(scene.rules->hasHiddenWhileChased, c.usedUp);
        EXPECT_EQ(scene.board->tickImages[1]->activeSelf(), c.ticked);
        EXPECT_EQ(scene.ads->interstitials, c.ticked ? Strings{"CurtainTeared"} : Strings{});
    }

    // A hide while the first batch shows leaves the rule for a hide in the second; after
    // that one, later hides tick nothing more.
    RulesScene scene;
    // Called once, while the first batch shows. The irritation still holds for the hide in the
    // second batch.
    scene.rules->PlayerIrritatedGranny();
    scene.rules->PlayerHidSuccessfully();
    for (int row : {0, 1, 2}) scene.board->CompleteTask(row);
    scene.rules->PlayerHidSuccessfully();
    EXPECT_TRUE(scene.board->tickImages[1]->activeSelf());
    // Emptied after the hide that counted, so that an advert from the next one would stand out.
    scene.ads->interstitials.clear();
    scene.rules->PlayerHidSuccessfully();
    EXPECT_TRUE(scene.ads->interstitials.empty());
}

TEST(MischiefRules, WithoutTheFacadeTheTickAndTheEventStillHappen) {
    // No ad component is created, so scene.ads is null and must not be read in this test.
    RulesScene scene(/*withAds=*/false);
    scene.Break<VaseBreakListener>(3, "Destroy");
    EXPECT_TRUE(scene.board->tickImages[0]->activeSelf());
    EXPECT_EQ(scene.TaskEvents(), Strings{"GD_Other_VaseBreak_TaskCompleted"});
}

TEST(MischiefRules, AListenerRemovesItsObjectAtTheEndOfTheFrameWithOrWithoutTheRuleHolder) {
    RulesScene scene;
    SceneObject& vase = scene.Make<VaseBreakListener>("Vase", "Destroy");
    Ref<SceneObject> ref(&vase);
    vase.GetComponent<BreakListener>()->DestroyThis();
    EXPECT_TRUE(ref);  // still readable by the check in this frame
    // The count is already up before the frame ends, so the rule check runs inside the DestroyThis
    // call.
    EXPECT_EQ(scene.rules->brokenVaseCount, 1);
    scene.h.Step();
    EXPECT_FALSE(ref);

    // The holder is gone only after the next step, and from then on scene.rules must not be used.
    Destroy(scene.rules->sceneObject());
    scene.h.Step();
    SceneObject& plate = scene.Make<PlateBreakListener>("Plate", "Destroy");
    Ref<SceneObject> plateRef(&plate);
    // With no rule holder left to tell, the listener still has to remove its object.
    plate.GetComponent<BreakListener>()->DestroyThis();
    scene.h.Step();
    EXPECT_FALSE(plateRef);
}

TEST(MischiefRules, ASecondRuleHolderRemovesItself) {
    RulesScene scene;
    SceneObject* second = nullptr;
    scene.h.Build([&](Scene& s) {
        second = &s.CreateObject("MoreRules");
        // The second holder takes its whole scene object with it, which is what the Ref below
        // watches.
        second->AddComponent<TaskCheckManager>();
    });
    Ref<SceneObject> secondRef(second);
    scene.h.Step();
    EXPECT_FALSE(secondRef);
    // The shared instance must still be the first holder, not the one that removed itself.
    EXPECT_EQ(TaskCheckManager::instance.get(), scene.rules);
}

// The story board as the errands tick it: one batch of three lines.
class StoryBoardStandIn final : public ErrandBoard {
public:
    std::vector<bool> done = {false, false, false};
    std::int32_t batchStart = 0;
    // Registers itself as the shared errand board, which is how the rule holder's errand methods
    // reach it.
    void Awake() override { instance = this; }
    // Rows 0 to 2 are valid. Any other row makes at() throw, and a negative one becomes a very
    // large index, so a wrong row cannot pass unnoticed.
    void CompleteTask(std::int32_t row) override { done.at(static_cast<std::size_t>(row)) = true; }
    bool IsTaskAlreadyCompleted(std::int32_t row) const override {
        return done.at(static_cast<std::size_t>(row));
    }
    std::int32_t currentBatchStart() const override { return batchStart; }
};

TEST(StoryHooks, EachErrandTicksItsLineOnceWithItsEventAndNoAdvert) {
    RulesScene scene;
    StoryBoardStandIn* story = nullptr;
    scene.h.Build(
        [&](Scene& s) { story = &s.CreateObject("Story").AddComponent<StoryBoardStandIn>(); });
    scene.h.Step();

    scene.rules->TaskCompletedBed();
    // The same errand again: its line is already ticked, so the list of events below holds the bed
    // only once.
    scene.rules->TaskCompletedBed();
    scene.rules->TaskCompletedKitchen();
    // Stops time as a pause would, to show that the baby room errand sets the scale back to 1.
    scene.h.SetTimeScale(0.0f);
    scene.rules->TaskCompletedBabyRoom();
    EXPECT_EQ(story->done, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(scene.TaskEvents(),
              (Strings{"GD_Other_BabyDroppedInBed_Done", "GD_Other_TakingMilkToBaby_Done",
                       "GD_Other_BabyGotMilk_Done"}));
    // Errands report their events but never ask for an advert, although the ad component is
    // present in this scene.
    EXPECT_TRUE(scene.ads->interstitials.empty());

    // A board whose batch has moved past the errand: the time scale is still restored.
    story->batchStart = 3;
    scene.h.SetTimeScale(0.0f);
    scene.rules->TaskCompletedBabyRoom();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // Still the three events from before, so this last call restored time without reporting the
    // errand again.
    EXPECT_EQ(scene.TaskEvents().size(), 3u);
}

}  // namespace
