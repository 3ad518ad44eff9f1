/*
 * Turns reports of broken and torn objects, chases and hides into ticks on the task board. A
 * report raises a counter if the object's tag fits, and from its threshold on the matching rule
 * runs; the rule checks the board's current batch, ticks the row, then requests an interstitial
 * and sends an analytics event. The hide task has no counter but needs two calls in order,
 * PlayerIrritatedGranny and then PlayerHidSuccessfully. The story errands go through StoryHook to
 * a separate board, with an event but no interstitial.
 */
#include "mischief/TaskCheckManager.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "analytics/AnalyticsRouter.h"
#include "mischief/ErrandBoard.h"
#include "mischief/MischiefTaskBoard.h"
#include "platform/core/Engine.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"

namespace {

// The first batch's tasks each count three things.
constexpr std::int32_t kCountedGoal = 3;
constexpr std::int32_t kHideTask = 4;  // absolute index of "hide while chased"

// Counts `object` when it carries `tag`; the rule runs on every count from `threshold` on
// and decides for itself whether anything happens.
void Count(const engine::SceneObject& object, const char* tag, std::int32_t& counter,
           std::int32_t threshold, TaskCheckManager& rules, void (TaskCheckManager::*rule)()) {
    // The tag does not tell the kinds apart, since vases and plates share "Destroy" and cushions,
    // curtains and coats share "Tear"; the Check method called decides which counter rises.
    if (!object.CompareTag(tag)) return;
    ++counter;
    // For vases, counts 1 and 2 do nothing and 3 runs the rule. Count 4 runs it again, which gives
    // a rule that found no board at 3 another chance; FirstBatchRule ignores a task already done.
    if (counter >= threshold) (rules.*rule)();
}

// Without an ads manager the request is dropped, and the task stays completed all the same.
void RequestInterstitial(const std::string& placement) {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitial(placement);
}

void SendEvent(const std::string& event) {
    if (AnalyticsRouter* router = AnalyticsRouter::instance.get()) {
        router->CustomOtherEvent(event);
    }
}

}  // namespace

void TaskCheckManager::Awake() {
    engine::KeepOlderDestroyingNewcomer(instance, *this);
}

void TaskCheckManager::CheckForVaseBreak(engine::SceneObject& brokenObject) {
    Count(brokenObject, "Destroy", brokenVaseCount, kCountedGoal, *this,
          &TaskCheckManager::TaskCompletedVases);
}
void TaskCheckManager::CheckForCushion(engine::SceneObject& brokenObject) {
    Count(brokenObject, "Tear", tornCushions, kCountedGoal, *this,
          &TaskCheckManager::TaskCompletedCushions);
}
void TaskCheckManager::CheckForPlates(engine::SceneObject& brokenObject) {
    Count(brokenObject, "Destroy", BrokenPlateCount, kCountedGoal, *this,
          &TaskCheckManager::TaskCompletedPlates);
}
// One tear is enough. A tear during the first batch is counted but ticks nothing, and the next one
// in the second batch still runs the rule, as the count is past 1 by then.
void TaskCheckManager::CheckForCurtain(engine::SceneObject& brokenObject) {
    Count(brokenObject, "Tear", CurtainCount, 1, *this, &TaskCheckManager::TaskCompletedCurtain);
}
void TaskCheckManager::CheckForCoat(engine::SceneObject& brokenObject) {
    Count(brokenObject, "Tear", CoatCount, 1, *this, &TaskCheckManager::TaskCompletedCoat);
}

void TaskCheckManager::PlayerIrritatedGranny() {
    hasPlayerIrritatedGranny = true;
}

void TaskCheckManager::PlayerHidSuccessfully() {
    // A hide counts only after Granny has been irritated, and hasHiddenWhileChased lets the task
    // be reported once.
    if (!hasPlayerIrritatedGranny || hasHiddenWhileChased) return;
    // Used up only by the hide that ticks the task: a hide while the first batch is shown
    // leaves the rule for a later chase.
    if (!IsTaskShown(kHideTask)) return;
    TaskCompletedHide();
    hasHiddenWhileChased = true;
}

void TaskCheckManager::TaskCompletedVases() {
    FirstBatchRule(0, "VaseBreak", "VaseBreak_TaskCompleted");
}
void TaskCheckManager::TaskCompletedCushions() {
    FirstBatchRule(1, "CheckForCushion", "TearCushions_TaskCompleted");
}
void TaskCheckManager::TaskCompletedPlates() {
    FirstBatchRule(2, "CheckForPlates", "BreakPlates_TaskCompleted");
}
// The hide and coat rules report under the curtain rule's placement and event.
void TaskCheckManager::TaskCompletedCurtain() {
    SecondBatchRule(0, "CurtainTeared", "CurtainTeared_TaskCompleted");
}
void TaskCheckManager::TaskCompletedHide() {
    SecondBatchRule(1, "CurtainTeared", "CurtainTeared_TaskCompleted");
}
void TaskCheckManager::TaskCompletedCoat() {
    SecondBatchRule(2, "CurtainTeared", "CurtainTeared_TaskCompleted");
}

void TaskCheckManager::FirstBatchRule(std::int32_t absoluteIndex, const std::string& placement,
                                      const std::string& event) {
    MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    if (board == nullptr) return;
    // Task 2 is row 2 while the batch starts at 0; once it starts at 3 the row is -1 and the rule
    // does nothing. The row is worked out before CompleteTask, which may move the batch.
    const std::int32_t row = absoluteIndex - board->currentTaskIndex;
    if (row < 0 || row >= board->rowCount() || board->IsTaskAlreadyCompleted(row)) return;
    board->CompleteTask(row);
    RequestInterstitial(placement);
    SendEvent(event);
}

void TaskCheckManager::SecondBatchRule(std::int32_t row, const std::string& placement,
                                       const std::string& event) {
    MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    if (board == nullptr || board->rowCount() == 0) return;
    // Unlike FirstBatchRule this takes a row, not an absolute index, so the batch has to be
    // checked: with three rows, start 3 gives 3 / 3 = 1 and passes, while 0 and 6 give 0 and 2.
    // The row count test above also keeps this from dividing by zero.
    if (board->currentTaskIndex / board->rowCount() != 1) return;
    board->CompleteTask(row);
    RequestInterstitial(placement);
    SendEvent(event);
}

bool TaskCheckManager::IsTaskShown(std::int32_t absoluteIndex) const {
    const MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    if (board == nullptr) return true;
    // The hide task, 4, gives row 4 in the first batch, outside three rows, and row 1 in the
    // second.
    const std::int32_t row = absoluteIndex - board->currentTaskIndex;
    return row >= 0 && row < board->rowCount();
}

std::optional<TaskCheckManager::Progress> TaskCheckManager::ProgressOf(
    std::int32_t absoluteIndex) const {
    const std::int32_t* counter = nullptr;
    switch (absoluteIndex) {
        case 0:
            counter = &brokenVaseCount;
            break;
        case 1:
            counter = &tornCushions;
            break;
        case 2:
            counter = &BrokenPlateCount;
            break;
        default:
            return std::nullopt;
    }
    // The counters keep rising past the goal, so five broken vases are still reported as 3 of 3.
    return Progress{std::min(*counter, kCountedGoal), kCountedGoal};
}

void TaskCheckManager::TaskCompletedBed() {
    StoryHook(0, "BabyDroppedInBed_Done");
}
void TaskCheckManager::TaskCompletedKitchen() {
    StoryHook(1, "TakingMilkToBaby_Done");
}
void TaskCheckManager::TaskCompletedBabyRoom() {
    // Game time runs again before the last errand is ticked, whatever the row turns out to
    // be; the story board may pause it once more on its completion panel.
    engine::Time::SetTimeScale(1.0f);
    StoryHook(2, "BabyGotMilk_Done");
}

void TaskCheckManager::StoryHook(std::int32_t absoluteIndex, const std::string& event) {
    ErrandBoard* board = ErrandBoard::instance.get();
    if (board == nullptr) return;
    const std::int32_t row = absoluteIndex - board->currentBatchStart();
    // Errand 2 with the batch starting at 0 is row 2; an errand of another batch or one already
    // done is ignored and sends no second event.
    if (row < 0 || row > 2 || board->IsTaskAlreadyCompleted(row)) return;
    board->CompleteTask(row);
    SendEvent(event);
}
