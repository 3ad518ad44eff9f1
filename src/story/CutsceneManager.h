#pragma once
// Plays a list of cutscene objects one after another, each for its own time, then loads the
// scene named "GamePlay". Two lists of different lengths leave it idle.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
}

class CutsceneManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> cutscenes;
    std::vector<float> cutsceneDurations;  // seconds of game time, one per cutscene

    void Start() override;

private:
    engine::Routine PlayAll();
    std::int32_t currentCutsceneIndex = 0;
};
