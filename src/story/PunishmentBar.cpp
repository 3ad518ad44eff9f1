#include "story/PunishmentBar.h"

#include <algorithm>

#include "platform/anim/PlayableDirector.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Slots.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "story/LevelManager.h"
#include "story/StoryGameplay.h"
#include "story/StoryGranny.h"

namespace {

constexpr std::int32_t kCapturesPerLevel = 3;
constexpr float kClosingCutsceneSeconds = 6.3f;  // game time

// A marker's place on the bar is its rectangle's offset from the bar's middle: that is what
// the layout reads.
void MoveMarker(engine::Image& marker, const engine::Vector3& position) {
    marker.transform().SetLocalPosition(position);
    if (auto* rect = marker.sceneObject().GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = engine::Vector2(position.x, position.y);
    }
}

void PlaceMarker(engine::Image* marker, const engine::Vector3& position) {
    if (marker == nullptr) return;
    marker->sceneObject().SetActive(true);
    MoveMarker(*marker, position);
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
    // The capture card of the third capture plays out first: one scene at a time.
    co_await engine::WaitUntil([this] { return canvasesShown; });
    if (cutscene) {
        HoldPlayer(true);
        HoldGranny(true);  // she stays in the picture with the pet she caught
        cutscene->SetActive(true);
        // Its timeline waits to be started: from the beginning, camera and captions.
        if (auto* director = cutscene->GetComponent<engine::PlayableDirector>()) {
            director->Stop();
            director->SetTime(0.0);
            director->Play();
        }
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
        HoldPlayer(false);
        HoldGranny(false);
    }
    if (LevelManager::instance) LevelManager::instance->SwitchLevel(isCat);
    ToggleUICanvases(true);
}

void PunishmentBar::ToggleUICanvases(bool state) {
    for (const auto& canvas : uiCanvases) {
        if (canvas) canvas->SetActive(state);
    }
    // The interface is hidden while a capture cutscene plays, and the cat holds still.
    if (canvasesShown != state) HoldPlayer(!state);
    canvasesShown = state;
}

void PunishmentBar::HoldPlayer(bool held) {
    StoryGameplay* story = StoryGameplay::instance.get();
    if (story == nullptr || !story->fpc) return;
    story->fpc->move = engine::Vector2(0.0f);
    story->fpc->SetEnabled(!held);
}

void PunishmentBar::HoldGranny(bool held) {
    StoryGameplay* story = StoryGameplay::instance.get();
    if (story == nullptr || !story->Granny || !story->Granny->agent) return;
    story->Granny->agent->SetIsStopped(held);
}

void PunishmentBar::ResetPunishments() {
    catPunishments = 0;
    dogPunishments = 0;
    if (catImage && !catPositions.empty()) {
        MoveMarker(*catImage, catPositions.front());
    }
    if (dogImage && !dogPositions.empty()) {
        MoveMarker(*dogImage, dogPositions.front());
    }
}
