/*
 * Keeps a window of one batch over the task list: currentTaskIndex is the list index on row 0, and
 * a row's task is found by adding the row to it. A completion sets the task's flag, redraws the
 * rows and the current-task line, and then checks whether the window can move on by one batch.
 * Once the window has run past the list, game time stops and the completion panel opens, if there
 * is one, until CompletePanelOff starts time again. The pulse is a routine of its own, steered
 * through isAnimating and its handle.
 */
#include "mischief/MischiefTaskBoard.h"

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

namespace {
constexpr float kPulseGrowth = 1.2f;  // enlarged scale over the resting scale
// One beat is 0.2 s of growing and 0.2 s of shrinking, so about 0.4 s.
constexpr float kHalfPulseSeconds = 0.2f;
}  // namespace

void MischiefTaskBoard::Awake() {
    engine::PublishLatest(instance, *this);
}

void MischiefTaskBoard::Start() {
    if (tasks.empty()) return;
    UpdateTaskUI();
    UpdateSecondaryTaskText();
    for (std::int32_t r = 0; r < rowCount(); ++r) {
        const std::int32_t k = currentTaskIndex + r;
        if (!InList(k) || tasks[static_cast<std::size_t>(k)].isCompleted) continue;
        const std::string& wording = tasks[static_cast<std::size_t>(k)].taskText;
        if (!wording.empty()) {
            // The updates above have already put this wording on the line, and an unchanged line
            // starts no pulse, so the first pulse is started here.
            SetLine(wording);
            RestartPulse();
        }
        break;
    }
}

// With the batch starting at 3, row 1 shows task 4. In a list of five tasks row 2 would need index
// 5, so its label is emptied and hidden and its tick switched off.
std::int32_t MischiefTaskBoard::RefreshRows() {
    std::int32_t firstOpen = -1;
    for (std::int32_t r = 0; r < rowCount(); ++r) {
        const std::int32_t k = currentTaskIndex + r;
        engine::Text* label = taskTexts[static_cast<std::size_t>(r)].get();
        if (InList(k)) {
            const Task& task = tasks[static_cast<std::size_t>(k)];
            if (label != nullptr) {
                label->text = task.taskText;
                label->sceneObject().SetActive(true);
            }
            ShowTick(r, task.isCompleted);
            if (!task.isCompleted && firstOpen < 0) firstOpen = r;
        } else {
            if (label != nullptr) {
                label->text.clear();
                label->sceneObject().SetActive(false);
            }
            ShowTick(r, false);
        }
    }
    return firstOpen;
}

void MischiefTaskBoard::UpdateTaskUI() {
    const std::int32_t open = RefreshRows();
    if (open >= 0) {
        SetLine(tasks[static_cast<std::size_t>(currentTaskIndex + open)].taskText);
    } else {
        SetLine("All tasks in this batch are completed!");
    }
}

void MischiefTaskBoard::UpdateSecondaryTaskText() {
    const std::int32_t open = RefreshRows();
    if (open < 0) {
        SetLine("");
        return;
    }
    const std::string& wording = tasks[static_cast<std::size_t>(currentTaskIndex + open)].taskText;
    // Finishing a row other than the one on the line leaves the first open task as it was, so the
    // pulse is not restarted for it.
    if (secondaryTaskText && secondaryTaskText->text == wording) return;
    SetLine(wording);
    RestartPulse();
}

void MischiefTaskBoard::CompleteTask(std::int32_t taskIndex) {
    const std::int32_t k = taskIndex + currentTaskIndex;
    if (!InList(k)) return;
    tasks[static_cast<std::size_t>(k)].isCompleted = true;
    // The row number fits this task only until CheckAndAdvanceTasks moves the batch, so the tick
    // and the line come first.
    ShowTick(taskIndex, true);
    UpdateSecondaryTaskText();
    CheckAndAdvanceTasks();
}

bool MischiefTaskBoard::IsTaskAlreadyCompleted(std::int32_t taskIndex) const {
    if (taskIndex < 0 || taskIndex > 2) return false;
    const std::int32_t k = currentTaskIndex + taskIndex;
    return InList(k) && tasks[static_cast<std::size_t>(k)].isCompleted;
}

void MischiefTaskBoard::MarkTaskAsCompleted(const std::string& completedTask) {
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        if (tasks[i].taskText != completedTask) continue;
        tasks[i].isCompleted = true;
        const std::int32_t row = static_cast<std::int32_t>(i) - currentTaskIndex;
        // A task of a later batch only gets its flag here: task 4 while the batch starts at 0
        // gives row 4, past three ticks. RefreshRows draws its tick once that batch is shown.
        if (row >= 0 && row < static_cast<std::int32_t>(tickImages.size())) ShowTick(row, true);
        UpdateSecondaryTaskText();
        CheckAndAdvanceTasks();
        return;
    }
}

void MischiefTaskBoard::CheckAndAdvanceTasks() {
    for (std::int32_t r = 0; r < rowCount(); ++r) {
        const std::int32_t k = currentTaskIndex + r;
        // A row without a task does not hold the batch back: in a list of four, the second batch
        // is done as soon as task 3 is.
        if (InList(k) && !tasks[static_cast<std::size_t>(k)].isCompleted) return;
    }
    currentTaskIndex += rowCount();
    if (InList(currentTaskIndex)) {
        UpdateTaskUI();
        return;
    }
    // The rows are not redrawn after the last batch, so its ticked tasks stay on the board.
    if (completePanel) {
        engine::Time::SetTimeScale(0.0f);
        completePanel->SetActive(true);
    }
}

std::int32_t MischiefTaskBoard::GetRelativeTaskIndex(std::int32_t absoluteTaskIndex) const {
    const std::int32_t row = absoluteTaskIndex - currentTaskIndex;
    return row >= 0 && row < rowCount() ? row : -1;
}

std::int32_t MischiefTaskBoard::GetCurrentBatch() const {
    if (rowCount() == 0) return 1;
    // With three rows, batch starts 0 and 3 give 1 and 2.
    return currentTaskIndex / rowCount() + 1;
}

bool MischiefTaskBoard::IsTaskActive(std::int32_t taskIndex) const {
    return taskIndex >= 0 && taskIndex <= 2 && InList(currentTaskIndex + taskIndex);
}

void MischiefTaskBoard::OnSecondaryTaskButtonPressed() {
    if (!isAnimating) return;
    isAnimating = false;
    // The stopped routine no longer reaches its own closing line, so the scale is put back here.
    StopRoutine(buttonAnimationHandle);
    buttonAnimationHandle = {};
    if (secondaryTaskButton) secondaryTaskButton->transform().SetLocalScale(engine::Vector3(1.0f));
}

void MischiefTaskBoard::CompletePanelOff() {
    engine::Time::SetTimeScale(1.0f);
    if (completePanel) completePanel->SetActive(false);
    if (taskPanel) taskPanel->SetActive(false);
}

engine::Routine MischiefTaskBoard::LoopButtonScale() {
    // The button is read through its reference at every step: it may be removed mid-pulse.
    if (!secondaryTaskButton) co_return;
    const engine::Vector3 resting = secondaryTaskButton->transform().localScale();
    const engine::Vector3 enlarged = resting * kPulseGrowth;
    auto blend = [this](const engine::Vector3& from, const engine::Vector3& to, float t) {
        if (!secondaryTaskButton) return false;
        secondaryTaskButton->transform().SetLocalScale(
            engine::Lerp(from, to, t / kHalfPulseSeconds));
        return true;
    };
    // The flag is read only between beats, so clearing it without stopping the routine lets the
    // current beat shrink back first.
    while (isAnimating) {
        for (float t = 0.0f; t < kHalfPulseSeconds;) {
            t += engine::Time::deltaTime();
            if (!blend(resting, enlarged, t)) co_return;
            co_await engine::NextFrame();
        }
        for (float t = 0.0f; t < kHalfPulseSeconds;) {
            t += engine::Time::deltaTime();
            if (!blend(enlarged, resting, t)) co_return;
            co_await engine::NextFrame();
        }
        co_await engine::NextFrame();
    }
    if (secondaryTaskButton) secondaryTaskButton->transform().SetLocalScale(resting);
}

void MischiefTaskBoard::ShowTick(std::int32_t row, bool shown) {
    if (row < 0 || row >= static_cast<std::int32_t>(tickImages.size())) return;
    if (engine::SceneObject* tick = tickImages[static_cast<std::size_t>(row)].get()) {
        tick->SetActive(shown);
    }
}

void MischiefTaskBoard::SetLine(const std::string& text) {
    if (secondaryTaskText) secondaryTaskText->text = text;
}

void MischiefTaskBoard::RestartPulse() {
    StopRoutine(buttonAnimationHandle);
    isAnimating = true;
    buttonAnimationHandle = StartRoutine(LoopButtonScale());
}
