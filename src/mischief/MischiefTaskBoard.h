#pragma once
// The mischief task board: the authored pranks shown three at a time, one text row and one
// tick mark per task, and the current-task line with its pulsing button. The completion
// rules tick rows through `instance`; when the shown batch is all ticked the board moves on,
// and after the last batch the game is paused on the completion panel.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class MischiefTaskBoard : public engine::Behaviour {
public:
    // One prank as the scene author wrote it.
    struct Task {
        std::string taskText;      // shown on its row and in the current-task line
        bool isCompleted = false;  // set once done, never cleared
    };

    std::vector<Task> tasks;  // index here is the task's absolute index
    // The board's rows; their count is the batch size (the rules are made for three).
    std::vector<engine::Ref<engine::Text>> taskTexts;
    std::vector<engine::Ref<engine::SceneObject>> tickImages;  // one per row, same order
    engine::Ref<engine::SceneObject> completePanel;
    engine::Ref<engine::SceneObject> taskPanel;
    engine::Ref<engine::Text> secondaryTaskText;            // the current-task line
    engine::Ref<engine::SceneObject> secondaryTaskButton;   // pulses when that line changes
    engine::RoutineHandle buttonAnimationHandle;            // the running LoopButtonScale
    bool isAnimating = false;                               // the pulse is wanted
    static inline engine::Ref<MischiefTaskBoard> instance;  // the latest created wins
    std::int32_t currentTaskIndex = 0;  // absolute index on row 0; grows by the row count

    void Awake() override;
    void Start() override;

    // Called by the completion rules with a row of the shown batch (0..rows-1).
    void CompleteTask(std::int32_t taskIndex);
    // True when the row is 0, 1 or 2, its task exists and it is done.
    bool IsTaskAlreadyCompleted(std::int32_t taskIndex) const;
    std::int32_t rowCount() const { return static_cast<std::int32_t>(taskTexts.size()); }

    // Bound to the current-task button: stops the pulse.
    void OnSecondaryTaskButtonPressed();
    // Bound to the completion panel's close button: resumes the game and hides the board.
    void CompletePanelOff();

    // Completes the first task whose wording is exactly `completedTask`, in any batch.
    void MarkTaskAsCompleted(const std::string& completedTask);
    // The row of an absolute index in the shown batch, or -1.
    std::int32_t GetRelativeTaskIndex(std::int32_t absoluteTaskIndex) const;
    // The shown batch counted from 1 (1 when there are no rows).
    std::int32_t GetCurrentBatch() const;
    // The row is 0, 1 or 2 and a task stands on it.
    bool IsTaskActive(std::int32_t taskIndex) const;

private:
    void UpdateTaskUI();
    void UpdateSecondaryTaskText();
    void CheckAndAdvanceTasks();
    engine::Routine LoopButtonScale();

    // Shows the wording, visibility and tick of every row; returns the first row whose task
    // is open, or -1.
    std::int32_t RefreshRows();
    bool InList(std::int32_t absoluteIndex) const {
        return absoluteIndex >= 0 && absoluteIndex < static_cast<std::int32_t>(tasks.size());
    }
    void ShowTick(std::int32_t row, bool shown);
    void SetLine(const std::string& text);
    void RestartPulse();
};
