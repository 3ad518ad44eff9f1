/*
 * Each tick, this maps every label's row to a task of the board's current batch and asks the rule
 * holder for its progress. The label's object is shown with "count/goal" or switched off when
 * there is none.
 */
#include "mischief/TaskProgressLabels.h"

#include <string>

#include "mischief/MischiefTaskBoard.h"
#include "mischief/TaskCheckManager.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

void TaskProgressLabels::Update() {
    const MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    const TaskCheckManager* rules = TaskCheckManager::instance.get();
    for (std::size_t r = 0; r < countTexts.size(); ++r) {
        engine::Text* label = countTexts[r].get();
        if (label == nullptr) continue;
        std::optional<TaskCheckManager::Progress> progress;
        if (board != nullptr && rules != nullptr) {
            // Rows count from the batch start: with currentTaskIndex 3, row 1 is task 4.
            const auto k = board->currentTaskIndex + static_cast<std::int32_t>(r);
            if (k < static_cast<std::int32_t>(board->tasks.size())) progress = rules->ProgressOf(k);
        }
        label->sceneObject().SetActive(progress.has_value());
        if (progress) {
            label->text = std::to_string(progress->count) + "/" + std::to_string(progress->goal);
        }
    }
}
