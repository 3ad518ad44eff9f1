/*
 * Follows the story's errands from picking up the toddler to the completion panel, and tries the
 * pick-up button and the bed trigger in small scenes of their own. In the errand scene TaskManager
 * controls the buttons, waypoints and cutscenes, and finished errands show up as ticks on
 * StoryTaskBoard. Each errand becomes due through the one before it, so the full run calls
 * OnToddlerPicked and then the Play methods in story order, advancing the clock past each cutscene
 * before it goes on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "mischief/TaskCheckManager.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "story/BedTrigger.h"
#include "story/PickupManager.h"
#include "story/StoryTaskBoard.h"
#include "story/TaskManager.h"

using namespace engine;

namespace {

// The errand chain with its objects, the story board with three lines, and the rule holder
// whose story hooks tick the board.
class ErrandsTest : public ::testing::Test {
protected:
    ErrandsTest() {
        h.Build([&](Scene& s) {
            rules = &s.CreateObject("Rules").AddComponent<TaskCheckManager>();
            SceneObject& board = s.CreateObject("Board");
            ui = &board.AddComponent<StoryTaskBoard>();
            // The board object is its own panel, so hiding the panel also switches off the object
            // that carries StoryTaskBoard.
            ui->taskPanel = &board;
            // A line and its tick belong together by position, and Board reads three of each, so
            // both lists must grow in step.
            for (int i = 0; i < 3; ++i) {
                SceneObject& line = s.CreateObject("Line" + std::to_string(i));
                line.AddComponent<RectTransform>();
                ui->taskTexts.emplace_back(&line.AddComponent<Text>());
                ui->tickImages.emplace_back(&s.CreateObject("Tick" + std::to_string(i)));
            }
            ui->completePanel = &s.CreateObject("Complete");
            ui->completePanel->SetActive(false);

            errands = &s.CreateObject("Errands").AddComponent<TaskManager>();
            auto make = [&](const char* name, bool active) {
                SceneObject& o = s.CreateObject(name);
                o.SetActive(active);
                return &o;
            };
            errands->bedCutscene = make("BedCutscene", false);
            errands->kitchenCutscene = make("KitchenCutscene", false);
            errands->babyRoomCutscene = make("BabyRoomCutscene", false);
            // The toddler has to start active, because picking up an inactive one is ignored.
            errands->toddler = make("Toddler", true);
            errands->baby = make("Baby", false);
            errands->babyBoy = make("CarriedToddler", false);
            errands->BabyFeeder = make("MilkBottle", false);
            errands->bedButton = make("BedButton", false);
            errands->kitchenButton = make("KitchenButton", false);
            errands->babyRoomButton = make("BabyRoomButton", false);
            // The waypoints start switched on, so finding them off after the first step shows that
            // start-up itself hides them.
            errands->bedWaypoint = make("BedWaypoint", true);
            errands->kitchenWaypoint = make("KitchenWaypoint", true);
            errands->babyRoomWaypoint = make("BabyRoomWaypoint", true);
            hud = make("Hud", true);
            wasOff = make("AlreadyOff", false);
            // The null sits in the middle on purpose of order: it must be passed over for wasOff
            // behind it to be reached.
            errands->itemsToDeactivateDuringCutscene = {hud, nullptr, wasOff};
        });
        h.Step();
    }

    // Offers every errand's button the way the hand does in one frame, and returns which
    // are shown ("b", "k", "r").
    std::string Offer() {
        std::string out;
        for (auto show : {&TaskManager::ShowBedButton, &TaskManager::ShowKitchenButton,
                          &TaskManager::ShowBabyRoomButton}) {
            // Hiding the buttons before each call means a round shows just what that one call
            // opened. With the bed and kitchen errands open, the rounds give b, k and nothing,
            // joined to "bk". Checking all three buttons in each round also exposes a call that
            // opens the wrong one.
            errands->HideAllButtons();
            (errands->*show)();
            if (errands->bedButton->activeSelf()) out += "b";
            if (errands->kitchenButton->activeSelf()) out += "k";
            if (errands->babyRoomButton->activeSelf()) out += "r";
        }
        return out;
    }
    // Writes one character per visible line, x for ticked and o for open, and stops at the first
    // hidden line. An empty string therefore means that the first line is hidden, whatever the
    // ticks say.
    std::string Board() const {
        std::string out;
        for (std::size_t i = 0; i < 3; ++i) {
            if (!ui->taskTexts[i]->sceneObject().activeSelf()) break;
            out += ui->tickImages[i]->activeSelf() ? "x" : "o";
        }
        return out;
    }
    // An empty reference counts as not active, so a check for false also passes when the object
    // was never set.
    bool Active(const Ref<SceneObject>& o) const { return o && o->activeSelf(); }

    testing_support::Harness h;
    TaskCheckManager* rules = nullptr;
    StoryTaskBoard* ui = nullptr;
    TaskManager* errands = nullptr;
    SceneObject* hud = nullptr;
    SceneObject* wasOff = nullptr;
};

TEST_F(ErrandsTest, TheBoardStartsWithTheFirstErrandAndNoWaypoint) {
    EXPECT_EQ(Board(), "o");
    EXPECT_EQ(ui->taskTexts[0]->text, "Pick Baby & Take him to bed");
    EXPECT_FALSE(Active(errands->bedWaypoint));
    EXPECT_FALSE(Active(errands->kitchenWaypoint));
    EXPECT_FALSE(Active(errands->babyRoomWaypoint));
    EXPECT_EQ(Offer(), "");  // no errand is due yet
}

TEST_F(ErrandsTest, TheThreeErrandsOpenTheirButtonsInTurnAndEndOnTheCompletionPanel) {
    // The pick-up swaps the standing toddler for the carried one and makes the bed errand due, so
    // its waypoint and button become available.
    errands->OnToddlerPicked();
    EXPECT_TRUE(Active(errands->bedWaypoint));
    EXPECT_FALSE(Active(errands->toddler));
    EXPECT_TRUE(Active(errands->babyBoy));
    EXPECT_EQ(Offer(), "b");

    // The tick comes when the cutscene starts and not when it ends: the board already reads "xo"
    // before any time has passed.
    errands->PlayBedCutscene();
    EXPECT_EQ(Board(), "xo");
    EXPECT_TRUE(Active(errands->bedCutscene));
    EXPECT_FALSE(hud->activeSelf());
    // By 7.1 s the bed cutscene must be over, and the kitchen errand's waypoint and button are
    // open.
    h.Advance(7.1);
    EXPECT_FALSE(Active(errands->bedCutscene));
    EXPECT_TRUE(hud->activeSelf());
    EXPECT_TRUE(wasOff->activeSelf());  // every entry comes back on, even one that was off
    EXPECT_TRUE(Active(errands->baby));
    EXPECT_TRUE(Active(errands->kitchenWaypoint));
    EXPECT_FALSE(Active(errands->bedWaypoint));
    EXPECT_EQ(Offer(), "bk");  // the bed button stays on offer after its errand

    errands->PlayKitchenCutscene();
    h.Advance(3.6);
    EXPECT_EQ(Board(), "xxo");
    EXPECT_TRUE(Active(errands->BabyFeeder));
    EXPECT_TRUE(Active(errands->babyRoomWaypoint));
    EXPECT_EQ(Offer(), "bkr");

    // The tick that fills the board also comes at the start of its cutscene, so the completion
    // panel is up while the scene still has to run. A stopped clock would keep the scene from ever
    // reaching its end at the Advance below.
    errands->PlayBabyRoomCutscene();
    EXPECT_EQ(Board(), "");  // past the finished batch there is nothing left to list
    EXPECT_EQ(ui->completedCount(), 3);
    EXPECT_TRUE(ui->completePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);  // the cutscene plays under the panel
    EXPECT_FALSE(Active(errands->baby));
    EXPECT_FALSE(Active(errands->babyRoomWaypoint));
    h.Advance(9.1);
    EXPECT_FALSE(Active(errands->babyRoomCutscene));

    ui->CompletePanelOff();
    EXPECT_FALSE(ui->completePanel->activeSelf());
    EXPECT_FALSE(ui->taskPanel->activeSelf());
}

TEST_F(ErrandsTest, ATakeOfAnInactiveToddlerCountsForNothing) {
    // The toddler's active state is the guard: with it off, the picked flag, the waypoint and the
    // buttons all stay as they were.
    errands->toddler->SetActive(false);
    errands->OnToddlerPicked();
    EXPECT_FALSE(errands->isToddlerPicked());
    EXPECT_FALSE(Active(errands->bedWaypoint));
    EXPECT_EQ(Offer(), "");
}

TEST_F(ErrandsTest, ReplayingTheBedErrandRunsItsCutsceneAgainButLeavesTheBoard) {
    errands->OnToddlerPicked();
    errands->PlayBedCutscene();
    h.Advance(7.1);
    // The bed button stays on offer, so this errand can be started a second time. Its tick is
    // already set, which keeps completedCount at 1 instead of 2.
    errands->PlayBedCutscene();
    EXPECT_TRUE(Active(errands->bedCutscene));
    EXPECT_EQ(Board(), "xo");
    EXPECT_EQ(ui->completedCount(), 1);
}

TEST_F(ErrandsTest, TheBoardCountsEachErrandOnceAndMapsIndexesToItsBatch) {
    ui->MarkTaskAsCompleted("Go to kitchen & bring milk bottle");
    EXPECT_EQ(Board(), "o");  // the second errand is ticked but hidden under the first
    // Three calls that must change nothing: an errand already ticked, a text that is on no line,
    // and an index beyond the three lines. The count stays at 1.
    ui->MarkTaskAsCompleted("Go to kitchen & bring milk bottle");
    ui->MarkTaskAsCompleted("no such errand");
    ui->CompleteTask(7);
    EXPECT_EQ(ui->completedCount(), 1);
    EXPECT_TRUE(ui->IsTaskAlreadyCompleted(1));
    // Index 3 is one past the last line; asking about it is allowed and gives false.
    EXPECT_FALSE(ui->IsTaskAlreadyCompleted(3));
    ui->CompleteTask(0);
    EXPECT_EQ(Board(), "xxo");

    // The current batch starts at 0 and has three places, so index 2 maps to 2 - 0 = 2, while 5
    // and -1 lie outside it and give -1. GetCurrentBatch counts from one: a start of 0 gives 1,
    // and a start of 3 gives 2 below.
    EXPECT_EQ(ui->GetRelativeTaskIndex(2), 2);
    EXPECT_EQ(ui->GetRelativeTaskIndex(5), -1);
    EXPECT_EQ(ui->GetRelativeTaskIndex(-1), -1);
    EXPECT_EQ(ui->GetCurrentBatch(), 1);
    EXPECT_TRUE(ui->IsTaskActive(2));
    ui->CompleteTask(2);
    EXPECT_EQ(ui->currentBatchStart(), 3);  // the board moves past a finished batch
    EXPECT_EQ(ui->GetCurrentBatch(), 2);
    // Finishing the batch directly on the board stops the clock. In the full errand run the same
    // third tick leaves the time scale at 1, as a cutscene still has to play.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ui->completePanel->activeSelf());
}

TEST(PickupManagerTest, OffersTheNearestItemStrictlyInsideTheRange) {
    testing_support::Harness h;
    PickupManager* picker = nullptr;
    std::vector<SceneObject*> items;
    Button* button = nullptr;
    h.Build([&](Scene& s) {
        picker = &s.CreateObject("Picker").AddComponent<PickupManager>();
        SceneObject& b = s.CreateObject("PickButton");
        b.AddComponent<RectTransform>();
        button = &b.AddComponent<Button>();
        picker->pickupButton = button;
        // The items lie 2, 1.5 and 1.5 m from the origin. The last one is on the opposite side
        // from the second, so a tie between them shows that distance counts and direction does
        // not.
        for (float z : {2.0f, 1.5f, -1.5f}) {
            items.push_back(&s.CreateObject("Item"));
            items.back()->transform().SetPosition({0, 0, z});
        }
        // The first round has no valid candidate: one item exactly at the limit and an empty
        // entry, which must be skipped.
        picker->items = {items[0], nullptr};
    });
    h.Step();
    EXPECT_EQ(picker->nearest(), nullptr);  // exactly at the range is out of reach
    EXPECT_FALSE(button->sceneObject().activeSelf());

    picker->items = {items[0], items[1], items[2]};
    h.Step();
    EXPECT_EQ(picker->nearest(), items[1]);  // the tie goes to the earlier entry
    EXPECT_TRUE(button->sceneObject().activeSelf());
    // Taking the item switches it off and moves it while it is off. It stood at z = 1.5, so the 2
    // read below is the set-down place and not where it lay.
    button->onClick.Invoke();
    EXPECT_FALSE(items[1]->activeSelf());
    EXPECT_FALSE(button->sceneObject().activeSelf());
    EXPECT_FLOAT_EQ(items[1]->transform().position().z, 2.0f);  // set down 2 m ahead
}

TEST(BedTriggerTest, SwitchesItselfOffWhenTheCatWalksIn) {
    testing_support::Harness h;
    SceneObject* trigger = nullptr;
    SceneObject* cat = nullptr;
    h.Build([&](Scene& s) {
        trigger = &s.CreateObject("BedTrigger");
        auto& box = trigger->AddComponent<BoxCollider>();
        box.size = Vector3(1.0f);
        box.isTrigger = true;
        trigger->AddComponent<BedTrigger>();
        cat = &s.CreateObject("Cat");
        cat->SetTag("Player");
        // The trigger's faces are 0.5 m from the origin, so at 5 m the cat is well clear of it,
        // and the first steps show that it stays on without contact.
        cat->transform().SetPosition({0, 0, 5});
        cat->AddComponent<BoxCollider>().size = Vector3(0.3f);
        auto& body = cat->AddComponent<Rigidbody>();
        // The test places the cat through its transform; a kinematic body keeps gravity from
        // dropping it between steps.
        body.isKinematic = true;
    });
    h.Step(3);
    EXPECT_TRUE(trigger->activeSelf());
    cat->transform().SetPosition({0, 0, 0});
    h.Step(5);
    EXPECT_FALSE(trigger->activeSelf());
    EXPECT_TRUE(h.log().Contains("Player entered Bed Trigger!"));
}

}  // namespace
