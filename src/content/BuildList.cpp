#include "content/BuildList.h"

namespace content {

std::vector<engine::SceneEntry> BuildList() {
    return {
        {"scenes/Boot.scene", [](engine::Scene&) {}},
    };
}

}  // namespace content
