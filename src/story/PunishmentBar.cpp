#include "story/PunishmentBar.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/core/Slots.h"
#include "platform/ui/Graphic.h"
#include "story/LevelManager.h"

namespace {

constexpr std::int32_t kCapturesPerLevel = 3;
constexpr float kClosingCutsceneSeconds = 6.3f;  // game time

void PlaceMarker(engine::Image* marker, const engine::Vector3& position) {
    if (marker == nullptr) return;
    marker->sceneObject().SetActive(true);
    marker->transform().SetLocalPosition(position);
}

}  // namespace

void PunishmentBar::Awake() {
    engine::PublishLatest(instance, *this);
}

void PunishmentBar::PunishCat() {
    Punish(catPunishments, catPositions, catImage.get(), catCutscene, true);
}

void PunishmentBar::PunishDog() {
    Punish(dogPunishments, dogPositions, dogImage.get(), dogCutscene, false);
}

void PunishmentBar::Punish(std::int32_t& count, const std::vector<engine::Vector3>& positions,
                           engine::Image* marker, const engine::Ref<engine::SceneObject>& cutscene,
                           bool isCat) {
    // The marker cannot step past the last position of its list.
    if (count >= static_cast<std::int32_t>(positions.size()) - 1) return;
    ++count;
    PlaceMarker(marker, positions[static_cast<std::size_t>(count)]);
    if (count == kCapturesPerLevel) StartRoutine(ClosingCutscene(cutscene, isCat));
}

engine::Routine PunishmentBar::ClosingCutscene(engine::Ref<engine::SceneObject> cutscene,
                                               bool isCat) {
    if (cutscene) {
        cutscene->SetActive(true);
        for (const auto& object : objectsToDisableDuringCutscene) {
            if (object) object->SetActive(false);
        }
        co_await engine::WaitSeconds(kClosingCutsceneSeconds);
        if (cutscene) cutscene->SetActive(false);
        for (const auto& object : objectsToDisableDuringCutscene) {
            if (!object) continue;
            const bool staysOff = std::find(objectsToRemainInactiveAfterCutscene.begin(),
                                            objectsToRemainInactiveAfterCutscene.end(),
                                            object) != objectsToRemainInactiveAfterCutscene.end();
            if (!staysOff) object->SetActive(true);
        }
    }
    if (LevelManager::instance) LevelManager::instance->SwitchLevel(isCat);
    ToggleUICanvases(true);
}

void PunishmentBar::ToggleUICanvases(bool state) {
    for (const auto& canvas : uiCanvases) {
        if (canvas) canvas->SetActive(state);
    }
}

void PunishmentBar::ResetPunishments() {
    catPunishments = 0;
    dogPunishments = 0;
    if (catImage && !catPositions.empty()) {
        catImage->transform().SetLocalPosition(catPositions.front());
    }
    if (dogImage && !dogPositions.empty()) {
        dogImage->transform().SetLocalPosition(dogPositions.front());
    }
}
