#pragma once
// The count beside each counted row of the mischief board ("2/3" for two vases of three). The
// rows keep their own wording; a row whose task is done at once shows no count. Refreshed in
// every frame tick while the board shows, from the rule holder's counters.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Text;
}

class TaskProgressLabels : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Text>> countTexts;  // one per board row, in row order

    void Update() override;
};
