#pragma once
// The mischief mode's own pieces of the house scene, on a house already built: the scene
// manager with its skies and landing effects, the task rules, the listeners on the vases,
// plates, cushions, curtain and coat, the doors, the hiding boxes with their buttons, the
// screens, the opening cutscenes and the sounds.
//
// What the player prefab and Granny bring is left to the scene builder: it adds the cat and
// its controls to `manager->playerObjects`, and sets `manager->fpc` and `manager->Granny`.

#include <vector>

#include "content/HouseBuilder.h"
#include "content/HouseLayout.h"
#include "content/mischief/MischiefUi.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

class DoorHandler;
class MischiefGameplay;
class HidingBox;
class TaskCheckManager;

namespace content::mischief {

struct MischiefMode {
    engine::Ref<MischiefGameplay> manager;
    engine::Ref<TaskCheckManager> rules;
    MischiefUi screens;
    std::vector<engine::Ref<engine::SceneObject>> cutscenes;
    std::vector<engine::Ref<HidingBox>> boxes;  // for Granny's list
    std::vector<engine::Ref<DoorHandler>> doors;
};

MischiefMode BuildMischiefMode(engine::Scene& scene, const HouseLayout& layout,
                               const BuiltHouse& house);

}  // namespace content::mischief
