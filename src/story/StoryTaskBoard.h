#pragma once
// The story task board: the three errands shown one open errand at a time under the ticked
// ones, and a completion panel that pauses the game when the last one is done.

#include <cstdint>
#include <string>
#include <vector>

#include "mischief/ErrandBoard.h"
#include "platform/core/Object.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class StoryTaskBoard : public ErrandBoard {
public:
    struct Task {
        std::string taskText;
        bool isCompleted = false;
    };

    std::vector<Task> tasks;                           // replaced by the three errands at first run
    std::vector<engine::Ref<engine::Text>> taskTexts;  // the board's lines, at least 3
    std::vector<engine::Ref<engine::SceneObject>> tickImages;  // one per line
    engine::Ref<engine::SceneObject> completePanel;            // optional
    engine::Ref<engine::SceneObject> taskPanel;

    void Awake() override;
    void Start() override;

    void CompleteTask(std::int32_t relativeIndex) override;
    bool IsTaskAlreadyCompleted(std::int32_t taskIndex) const override;
    std::int32_t currentBatchStart() const override { return batchStart; }
    void MarkTaskAsCompleted(const std::string& completedTask);
    // The completion panel's close button: game time runs again and the board goes away.
    void CompletePanelOff();
    std::int32_t GetRelativeTaskIndex(std::int32_t absoluteIndex) const;
    std::int32_t GetCurrentBatch() const { return batchStart / 3 + 1; }
    bool IsTaskActive(std::int32_t taskIndex) const { return taskIndex == currentTaskIndex; }
    std::int32_t completedCount() const { return currentTaskIndex; }

private:
    void Refresh();
    void ShowTick(std::size_t line, bool shown);

    std::int32_t currentTaskIndex = 0;  // completions so far
    std::int32_t batchStart = 0;        // first errand on the board, in steps of 3
};
