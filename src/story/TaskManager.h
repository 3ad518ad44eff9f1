#pragma once
// The chain of the three story errands: carry the toddler to his bed, fetch the milk bottle
// from the kitchen, give it to the baby. It keeps which errand is open, which waypoint guides
// the cat, which action button the hand may offer, and plays each errand's cutscene.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
}

class TaskManager : public engine::Behaviour {
public:
    static inline engine::Ref<TaskManager> Instance;  // the latest created wins

    engine::Ref<engine::SceneObject> bedCutscene;
    engine::Ref<engine::SceneObject> kitchenCutscene;
    engine::Ref<engine::SceneObject> babyRoomCutscene;
    engine::Ref<engine::SceneObject> toddler;  // as found in the house
    engine::Ref<engine::SceneObject> baby;     // in his bed
    engine::Ref<engine::SceneObject> babyBoy;  // the toddler as the cat carries him
    engine::Ref<engine::SceneObject> BabyFeeder;
    engine::Ref<engine::SceneObject> bedButton;
    engine::Ref<engine::SceneObject> kitchenButton;
    engine::Ref<engine::SceneObject> babyRoomButton;
    engine::Ref<engine::SceneObject> bedWaypoint;
    engine::Ref<engine::SceneObject> kitchenWaypoint;
    engine::Ref<engine::SceneObject> babyRoomWaypoint;
    std::vector<engine::Ref<engine::SceneObject>> itemsToDeactivateDuringCutscene;

    void Awake() override;
    void Start() override;

    void OnToddlerPicked();
    // The hand hides all three every frame, then offers the one of the trigger in view.
    void HideAllButtons();
    void ShowBedButton();
    void ShowKitchenButton();
    void ShowBabyRoomButton();
    // Bound to the three action buttons.
    void PlayBedCutscene();
    void PlayKitchenCutscene();
    void PlayBabyRoomCutscene();

    bool isToddlerPicked() const { return toddlerPicked; }
    bool isBedTaskDone() const { return bedTaskDone; }
    bool isKitchenTaskDone() const { return kitchenTaskDone; }

private:
    using FollowUp = void (TaskManager::*)();
    engine::Routine PlayErrandCutscene(engine::Ref<engine::SceneObject> cutscene, float seconds,
                                       FollowUp followUp);
    engine::Routine ShowBabyAfter(float seconds);
    void AfterBedCutscene();
    void AfterKitchenCutscene();

    bool toddlerPicked = false;
    bool bedTaskDone = false;
    bool kitchenTaskDone = false;
};
