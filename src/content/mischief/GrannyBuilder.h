#pragma once
// Granny of the mischief scene: her agent on the house's navigation mesh, her body under it
// (the behaviour, a readable figure, her animation controller and the collider things hit),
// the chase indicator, her hurried steps, the look-around effect and sound, and her patrol
// through the rooms of the layout. Also the punishment panel a catch shows.

#include <vector>

#include "content/HouseLayout.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace engine {
class SoundBank;
class Transform;
}  // namespace engine
class MischiefGranny;
class HidingBox;
class UIManager;

namespace content::mischief {

// What Granny needs from the rest of the scene; each may be empty while that part is absent.
struct GrannyLinks {
    engine::Ref<engine::Transform> cat;           // the player's character
    engine::Ref<engine::Transform> playerCamera;  // taken over during a catch
    std::vector<engine::Ref<HidingBox>> hidingBoxes;
    const engine::SoundBank* sounds = nullptr;  // the steps and look-around clips
};

// Builds Granny at the layout's "granny" start with the "granny" patrol. The scene's
// navigation mesh must be baked first (BuildHouse does).
MischiefGranny& BuildGranny(engine::Scene& scene, const HouseLayout& layout,
                            const GrannyLinks& links);

// The panel a catch puts on screen, hidden, on its own canvas above the heads-up display.
UIManager& BuildPunishmentPanel(engine::Scene& scene);

}  // namespace content::mischief
