/*
 * Checks the board that shows tasks three at a time, with a secondary line for the next open task
 * and a button that pulses when that line changes. Make builds a board from a list of wordings and
 * steps one frame. Rows, Line and ButtonScale then read back what a player would see, so the tests
 * compare whole board states after each CompleteTask. Rows are numbered 0 to 2 within the batch on
 * show, while currentTaskIndex counts through the full list.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BoardFixture.h"
#include "Harness.h"
#include "mischief/MischiefTaskBoard.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

using namespace engine;

namespace {

class BoardTest : public ::testing::Test {
protected:
    void Make(const std::vector<std::string>& wordings) {
        h.Build([&](Scene& s) { board = &mischief_test::BuildBoard(s, wordings); });
        h.Step();
    }
    // What a player reads on the board: each row's wording ("-" when hidden) and tick.
    std::string Rows() const {
        std::string out;
        for (std::size_t r = 0; r < 3; ++r) {
            const Text& t = *board->taskTexts[r];
            out += t.sceneObject().activeSelf() ? t.text : "-";
            // The tick is read even for a hidden row, so a spare row reads "-[ ]".
            out += board->tickImages[r]->activeSelf() ? "[x]" : "[ ]";
            out += r < 2 ? " | " : "";
        }
        return out;
    }
    std::string Line() const { return board->secondaryTaskText->text; }
    // Reads x only, as the measure of the pulse.
    float ButtonScale() const { return board->secondaryTaskButton->transform().localScale().x; }

    testing_support::Harness h;
    MischiefTaskBoard* board = nullptr;
};

TEST_F(BoardTest, SixPranksShowInTwoBatchesAndTheLastTickPausesOnTheCompletionPanel) {
    Make(mischief_test::kSixPranks);
    EXPECT_EQ(Rows(), "Break 3 vases[ ] | Tear 3 cushions[ ] | Break 3 plates[ ]");
    EXPECT_EQ(Line(), "Break 3 vases");

    struct Step {
        int row;
        std::string rows;
        std::string line;
        int index;
    };
    // The steps run on one board, each from the state the last one left. The line names the first
    // open row: with row 1 done it is still the vases, and with row 0 done too it skips the
    // cushions and goes to the plates. The third step repeats row 1 and must change nothing. The
    // index is the start of the batch, so it stays at 0 and then jumps to 3.
    const Step steps[] = {
        {1, "Break 3 vases[ ] | Tear 3 cushions[x] | Break 3 plates[ ]", "Break 3 vases", 0},
        {0, "Break 3 vases[x] | Tear 3 cushions[x] | Break 3 plates[ ]", "Break 3 plates", 0},
        {1, "Break 3 vases[x] | Tear 3 cushions[x] | Break 3 plates[ ]", "Break 3 plates", 0},
        // The batch's last tick moves the board on within the same call.
        {2, "Tear the curtain[ ] | Hide in a box[ ] | Tear the coat[ ]", "Tear the curtain", 3},
        {1, "Tear the curtain[ ] | Hide in a box[x] | Tear the coat[ ]", "Tear the curtain", 3},
        {0, "Tear the curtain[x] | Hide in a box[x] | Tear the coat[ ]", "Tear the coat", 3},
    };
    for (const Step& s : steps) {
        board->CompleteTask(s.row);
        EXPECT_EQ(Rows(), s.rows) << "after row " << s.row;
        EXPECT_EQ(Line(), s.line);
        EXPECT_EQ(board->currentTaskIndex, s.index);
        EXPECT_FALSE(board->completePanel->activeSelf());
    }
    // Batches count from 1, so a start index of 3 means batch 2.
    EXPECT_EQ(board->GetCurrentBatch(), 2);

    board->CompleteTask(2);
    EXPECT_TRUE(board->completePanel->activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // There is no third batch to move on to, so the finished rows stay on show and only the line
    // goes empty.
    EXPECT_EQ(Rows(), "Tear the curtain[x] | Hide in a box[x] | Tear the coat[x]");
    EXPECT_EQ(Line(), "");

    // Closing the panel also restores the time scale and puts the task panel away.
    board->CompletePanelOff();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(board->completePanel->activeSelf());
    EXPECT_FALSE(board->taskPanel->activeSelf());
}

TEST_F(BoardTest, AShortLastBatchHidesItsSpareRowsAndCountsThemAsDone) {
    // Four wordings fill one batch and leave only "d" for the second, with rows 1 and 2 spare.
    Make({"a", "b", "c", "d"});
    for (int row : {0, 1, 2}) board->CompleteTask(row);
    EXPECT_EQ(Rows(), "d[ ] | -[ ] | -[ ]");
    EXPECT_FALSE(board->IsTaskActive(1));
    // One tick is enough to finish the board, since the two spare rows do not hold it back.
    board->CompleteTask(0);
    EXPECT_TRUE(board->completePanel->activeSelf());
}

TEST_F(BoardTest, RowsOutsideTheFirstThreeAreNeverActiveOrCompleted) {
    Make(mischief_test::kSixPranks);
    board->CompleteTask(0);
    struct Case {
        int row;
        bool completed;
        bool active;
    };
    // Row 0 stays active after it is completed, because active means that the row holds a task.
    // Rows -1 and 3 give false for both questions instead of failing.
    for (const Case& c : {Case{-1, false, false}, Case{0, true, true}, Case{1, false, true},
                          Case{3, false, false}}) {
        EXPECT_EQ(board->IsTaskAlreadyCompleted(c.row), c.completed) << c.row;
        EXPECT_EQ(board->IsTaskActive(c.row), c.active) << c.row;
    }
    // Turns an index in the full list into a row. The batch on show covers 0 to 2, so 3 belongs to
    // the next one and gives -1.
    EXPECT_EQ(board->GetRelativeTaskIndex(2), 2);
    EXPECT_EQ(board->GetRelativeTaskIndex(3), -1);
}

TEST_F(BoardTest, AWordingMarkedInALaterBatchShowsTickedWhenThatBatchComesUp) {
    Make(mischief_test::kSixPranks);
    // This wording is at index 4, which is row 1 once the batch starting at 3 shows. The mark has
    // to be kept until then, and the unknown wording after it must be ignored.
    board->MarkTaskAsCompleted("Hide in a box");
    board->MarkTaskAsCompleted("no such task");
    EXPECT_EQ(Rows(), "Break 3 vases[ ] | Tear 3 cushions[ ] | Break 3 plates[ ]");
    for (int row : {0, 1, 2}) board->CompleteTask(row);
    EXPECT_EQ(Rows(), "Tear the curtain[ ] | Hide in a box[x] | Tear the coat[ ]");
}

TEST_F(BoardTest, TheButtonPulsesUntilPressedAndAgainWhenTheLineChanges) {
    Make(mischief_test::kSixPranks);
    ASSERT_TRUE(board->isAnimating);
    // Frames of 1/90 s: the grow half ends near 1.2 after 0.2 s, the shrink half back at 1.
    h.Advance(0.19);
    EXPECT_NEAR(ButtonScale(), 1.2f, 0.03f);
    h.Advance(0.2);
    EXPECT_NEAR(ButtonScale(), 1.0f, 0.03f);
    // The total is now 0.49 s, which is 0.09 s into the second pulse, so the button is growing
    // again.
    h.Advance(0.1);
    EXPECT_GT(ButtonScale(), 1.05f);

    board->OnSecondaryTaskButtonPressed();
    EXPECT_FALSE(board->isAnimating);
    // Pressing sets the scale back to exactly 1 and does not leave it at the size it had
    // mid-pulse.
    EXPECT_EQ(ButtonScale(), 1.0f);
    h.Advance(0.3);
    EXPECT_EQ(ButtonScale(), 1.0f);

    board->CompleteTask(1);  // the line keeps "Break 3 vases": no new pulse
    EXPECT_FALSE(board->isAnimating);
    board->CompleteTask(0);  // the line changes to "Break 3 plates"
    EXPECT_TRUE(board->isAnimating);
    h.Advance(0.1);
    EXPECT_GT(ButtonScale(), 1.05f);
}

TEST_F(BoardTest, PausedTimeHoldsThePulse) {
    Make(mischief_test::kSixPranks);
    h.Advance(0.1);
    // Taken halfway through the grow half. Any movement during the pause would change it, so the
    // comparison below is exact.
    const float held = ButtonScale();
    h.SetTimeScale(0.0f);
    h.Advance(0.3);
    EXPECT_EQ(ButtonScale(), held);
}

}  // namespace
