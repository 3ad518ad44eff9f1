/*
 * Runs the three errands as a chain in which each one unlocks the next. Picking up the toddler
 * opens the bed errand, the end of the bed cutscene opens the kitchen, and the end of the kitchen
 * cutscene opens the baby room. The play methods report to the task check manager at once, but the
 * flag that unlocks the next errand is set later, by the follow-up that the cutscene routine calls
 * after its wait.
 */
#include "story/TaskManager.h"

#include "mischief/TaskCheckManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "player/CatHand.h"

namespace {

// Seconds of game time each errand's cutscene stays on screen.
constexpr float kBedSeconds = 7.0f;
constexpr float kKitchenSeconds = 3.5f;
constexpr float kBabyRoomSeconds = 9.0f;

// An empty reference is skipped, so callers can pass optional scene objects without testing them
// first.
void Show(const engine::Ref<engine::SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void TaskManager::Awake() {
    engine::PublishLatest(Instance, *this);
}

void TaskManager::Start() {
    Show(bedWaypoint, false);
    Show(kitchenWaypoint, false);
    Show(babyRoomWaypoint, false);
}

void TaskManager::OnToddlerPicked() {
    // The active check also makes the pickup happen once: the toddler is hidden below, so a
    // repeated call returns here.
    if (!toddler || !toddler->activeInHierarchy()) return;
    toddlerPicked = true;
    Show(bedWaypoint, true);
    Show(toddler, false);
    Show(babyBoy, true);
}

void TaskManager::HideAllButtons() {
    Show(bedButton, false);
    Show(kitchenButton, false);
    Show(babyRoomButton, false);
}

// This and the next two methods can switch a button on but not off; taking it away again is the
// job of HideAllButtons.
void TaskManager::ShowBedButton() {
    if (toddlerPicked) Show(bedButton, true);
}

void TaskManager::ShowKitchenButton() {
    if (!bedTaskDone) return;
    Show(kitchenButton, true);
    Show(babyRoomWaypoint, false);
}

void TaskManager::ShowBabyRoomButton() {
    if (kitchenTaskDone) Show(babyRoomButton, true);
}

void TaskManager::PlayBedCutscene() {
    StartRoutine(PlayErrandCutscene(bedCutscene, kBedSeconds, &TaskManager::AfterBedCutscene));
    if (toddlerPicked) {
        // He is in his bed now, so the cat's paws are free again.
        CatHand* hand = CatHand::Instance.get();
        // The hand is emptied only if it holds the toddler himself; another held object stays in
        // the paws.
        if (hand != nullptr && toddler && hand->heldObject.get() == toddler.get()) hand->LetGo();
        if (babyBoy) engine::Destroy(*babyBoy);
        // The delay equals the cutscene's length, so the baby appears in bed as the cutscene goes
        // away.
        if (baby) StartRoutine(ShowBabyAfter(kBedSeconds));
    }
    if (TaskCheckManager::instance) TaskCheckManager::instance->TaskCompletedBed();
}

void TaskManager::PlayKitchenCutscene() {
    StartRoutine(
        PlayErrandCutscene(kitchenCutscene, kKitchenSeconds, &TaskManager::AfterKitchenCutscene));
    if (TaskCheckManager::instance) TaskCheckManager::instance->TaskCompletedKitchen();
}

void TaskManager::PlayBabyRoomCutscene() {
    // The board's completion panel goes up here; the cutscene below plays under it.
    if (TaskCheckManager::instance) TaskCheckManager::instance->TaskCompletedBabyRoom();
    Show(babyRoomWaypoint, false);
    Show(baby, false);
    StartRoutine(PlayErrandCutscene(babyRoomCutscene, kBabyRoomSeconds, nullptr));
}

// The cutscene reference is taken by value so that the routine has its own copy across the wait.
engine::Routine TaskManager::PlayErrandCutscene(engine::Ref<engine::SceneObject> cutscene,
                                                float seconds, FollowUp followUp) {
    // The wait below counts game time, so a time scale left at 0 would keep the cutscene on
    // screen.
    engine::Time::SetTimeScale(1.0f);
    for (const auto& item : itemsToDeactivateDuringCutscene) Show(item, false);
    Show(cutscene, true);
    co_await engine::WaitSeconds(seconds);
    Show(cutscene, false);
    for (const auto& item : itemsToDeactivateDuringCutscene) Show(item, true);
    // Runs after the items are back on, so if the follow-up changes one of them, its choice
    // stands. The last errand passes nullptr because nothing follows it.
    if (followUp != nullptr) (this->*followUp)();
}

engine::Routine TaskManager::ShowBabyAfter(float seconds) {
    co_await engine::WaitSeconds(seconds);
    Show(baby, true);
}

void TaskManager::AfterBedCutscene() {
    // Set before ShowKitchenButton, which does nothing while this flag is false.
    bedTaskDone = true;
    Show(kitchenWaypoint, true);
    Show(bedWaypoint, false);
    Show(babyRoomWaypoint, false);
    ShowKitchenButton();
}

void TaskManager::AfterKitchenCutscene() {
    // ShowBabyRoomButton tests this flag, so it has to be set first here too.
    kitchenTaskDone = true;
    Show(kitchenWaypoint, false);
    Show(babyRoomWaypoint, true);
    ShowBabyRoomButton();
    Show(BabyFeeder, true);
}
