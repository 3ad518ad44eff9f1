#pragma once
// The punishment bar of story play: a cat marker and a dog marker that step along the bar
// with each of Granny's captures. The third capture of either pet plays that pet's closing
// cutscene, once the capture's own cutscene is over, and hands over to the level manager
// for the next level. While a cutscene plays the cat holds still.

#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

class PunishmentBar : public engine::Behaviour {
public:
    static inline engine::Ref<PunishmentBar> instance;  // the latest created wins

    engine::Ref<engine::Image> catImage;
    std::vector<engine::Vector3> catPositions;  // entry k: the marker after k captures
    std::int32_t catPunishments = 0;
    engine::Ref<engine::Image> dogImage;
    std::vector<engine::Vector3> dogPositions;
    std::int32_t dogPunishments = 0;
    engine::Ref<engine::SceneObject> catCutscene;  // optional
    engine::Ref<engine::SceneObject> dogCutscene;  // optional
    std::vector<engine::Ref<engine::SceneObject>> objectsToDisableDuringCutscene;
    std::vector<engine::Ref<engine::SceneObject>> objectsToRemainInactiveAfterCutscene;
    std::vector<engine::Ref<engine::SceneObject>> uiCanvases;

    void Awake() override;

    void PunishCat();
    void PunishDog();
    void ToggleUICanvases(bool state);
    void ResetPunishments();

private:
    void Punish(std::int32_t& count, const std::vector<engine::Vector3>& positions,
                engine::Image* marker, const engine::Ref<engine::SceneObject>& cutscene,
                bool isCat);
    engine::Routine ClosingCutscene(engine::Ref<engine::SceneObject> cutscene, bool isCat);
    // The cat's controller off (held) or on again, its walk stopped.
    void HoldPlayer(bool held);
    void HoldGranny(bool held);

    bool canvasesShown = true;  // false while a capture cutscene has them hidden
};
