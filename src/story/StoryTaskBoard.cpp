/*
 * Keeps an ordered list of errands and shows it in batches of three, revealing a batch line by
 * line up to its first open errand. Completion comes by text through `MarkTaskAsCompleted` or by
 * place in the batch through `CompleteTask`, which updates the counters, redraws and, after the
 * last errand, stops game time and raises the panel. `CompletePanelOff` sets time running again.
 */
#include "story/StoryTaskBoard.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

namespace {
constexpr std::int32_t kBatchSize = 3;
}  // namespace

void StoryTaskBoard::Awake() {
    // The base's slot is the one the rule holder's story hooks read.
    engine::PublishLatest(instance, static_cast<ErrandBoard&>(*this));
}

void StoryTaskBoard::Start() {
    tasks = {{"Pick Baby & Take him to bed", false},
             {"Go to kitchen & bring milk bottle", false},
             {"Go to baby room & give him milk", false}};
    Refresh();
}

void StoryTaskBoard::ShowTick(std::size_t line, bool shown) {
    if (line < tickImages.size() && tickImages[line]) tickImages[line]->SetActive(shown);
}

void StoryTaskBoard::Refresh() {
    // Every line is cleared first because the loop below stops early and leaves the lines after
    // that point untouched.
    for (std::size_t i = 0; i < taskTexts.size(); ++i) {
        if (taskTexts[i]) taskTexts[i]->sceneObject().SetActive(false);
        ShowTick(i, false);
    }
    // The finished errands of the batch with their ticks, then the first open one.
    for (std::int32_t i = 0; i < kBatchSize; ++i) {
        const auto index = static_cast<std::size_t>(batchStart + i);
        if (index >= tasks.size()) return;
        const auto line = static_cast<std::size_t>(i);
        if (line < taskTexts.size() && taskTexts[line]) {
            taskTexts[line]->text = tasks[index].taskText;
            taskTexts[line]->sceneObject().SetActive(true);
        }
        ShowTick(line, tasks[index].isCompleted);
        // An errand finished out of turn therefore gets its line and tick only once those before
        // it in the batch are done.
        if (!tasks[index].isCompleted) return;
    }
}

void StoryTaskBoard::CompleteTask(std::int32_t relativeIndex) {
    // The argument counts from the batch: with `batchStart` at 3, a relative 1 is index 4 of the
    // list. `IsTaskAlreadyCompleted` takes the list index instead.
    const std::int32_t index = batchStart + relativeIndex;
    if (index < 0 || index >= static_cast<std::int32_t>(tasks.size())) return;
    Task& task = tasks[static_cast<std::size_t>(index)];
    if (task.isCompleted) return;
    task.isCompleted = true;
    if (relativeIndex >= 0) ShowTick(static_cast<std::size_t>(relativeIndex), true);
    ++currentTaskIndex;
    // `currentTaskIndex` counts finished errands, whatever their order. With three errands the
    // third completion makes it 3 and moves `batchStart` to 3, past the list, so `Refresh` leaves
    // the board blank.
    if (currentTaskIndex - batchStart >= kBatchSize) batchStart += kBatchSize;
    Refresh();
    if (currentTaskIndex >= static_cast<std::int32_t>(tasks.size()) && completePanel) {
        engine::Time::SetTimeScale(0.0f);
        completePanel->SetActive(true);
    }
}

bool StoryTaskBoard::IsTaskAlreadyCompleted(std::int32_t taskIndex) const {
    return taskIndex >= 0 && taskIndex < static_cast<std::int32_t>(tasks.size()) &&
           tasks[static_cast<std::size_t>(taskIndex)].isCompleted;
}

void StoryTaskBoard::MarkTaskAsCompleted(const std::string& completedTask) {
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        // Finished errands are passed over, so among equal texts the first open one is taken. If
        // that one lies outside the current batch, the call changes nothing.
        if (tasks[i].isCompleted || tasks[i].taskText != completedTask) continue;
        const std::int32_t relative = GetRelativeTaskIndex(static_cast<std::int32_t>(i));
        if (relative >= 0) CompleteTask(relative);
        return;
    }
}

void StoryTaskBoard::CompletePanelOff() {
    engine::Time::SetTimeScale(1.0f);
    if (completePanel) completePanel->SetActive(false);
    if (taskPanel) taskPanel->SetActive(false);
}

std::int32_t StoryTaskBoard::GetRelativeTaskIndex(std::int32_t absoluteIndex) const {
    const std::int32_t relative = absoluteIndex - batchStart;
    return relative >= 0 && relative < kBatchSize ? relative : -1;
}
