#pragma once
// A mischief board as the scene author sets it up: a board panel with three rows and their
// ticks, the current-task line and its button, and the completion panel (hidden).

#include <string>
#include <vector>

#include "Harness.h"
#include "mischief/MischiefTaskBoard.h"
#include "platform/ui/Graphic.h"

namespace mischief_test {

inline MischiefTaskBoard& BuildBoard(engine::Scene& s, const std::vector<std::string>& wordings) {
    using namespace engine;
    SceneObject& panel = s.CreateObject("TaskPanel");
    auto& board = panel.AddComponent<MischiefTaskBoard>();
    for (const std::string& w : wordings) board.tasks.push_back({w, false});
    for (int r = 0; r < 3; ++r) {
        SceneObject& row = s.CreateObject("Row" + std::to_string(r), &panel.transform());
        board.taskTexts.emplace_back(&row.AddComponent<Text>());
        SceneObject& tick = s.CreateObject("Tick" + std::to_string(r), &row.transform());
        tick.SetActive(false);
        board.tickImages.emplace_back(&tick);
    }
    board.secondaryTaskText = &s.CreateObject("CurrentTask").AddComponent<Text>();
    board.secondaryTaskButton = &s.CreateObject("CurrentTaskButton");
    SceneObject& done = s.CreateObject("CompletePanel");
    done.SetActive(false);
    board.completePanel = &done;
    board.taskPanel = &panel;
    return board;
}

inline const std::vector<std::string> kSixPranks{"Break 3 vases",  "Tear 3 cushions",
                                                 "Break 3 plates", "Tear the curtain",
                                                 "Hide in a box",  "Tear the coat"};

}  // namespace mischief_test
