#pragma once
// The mischief task rules: counts broken and torn objects and the chase-and-hide events, and
// when a rule fires it ticks the task board, asks the ad facade for an interstitial and sends
// an analytics event. It also carries the hooks through which the story errands tick the
// story task board.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class SceneObject;
}

class TaskCheckManager : public engine::Behaviour {
public:
    // An older living holder keeps the slot; a newcomer destroys its own object.
    static inline engine::Ref<TaskCheckManager> instance;
    std::int32_t brokenVaseCount = 0;
    std::int32_t tornCushions = 0;
    std::int32_t BrokenPlateCount = 0;
    std::int32_t CurtainCount = 0;
    std::int32_t CoatCount = 0;
    bool hasPlayerIrritatedGranny = false;  // a chase has started in this scene
    bool hasHiddenWhileChased = false;      // a hide during a chase has ticked its task

    void Awake() override;

    // Called by the listeners with the object that was broken or torn.
    void CheckForVaseBreak(engine::SceneObject& brokenObject);
    void CheckForCushion(engine::SceneObject& brokenObject);
    void CheckForPlates(engine::SceneObject& brokenObject);
    void CheckForCurtain(engine::SceneObject& brokenObject);
    void CheckForCoat(engine::SceneObject& brokenObject);

    // Called by the mischief Granny when a chase starts, and when one ends in a hide.
    void PlayerIrritatedGranny();
    void PlayerHidSuccessfully();

    // The six mischief rules, for the tasks at absolute indexes 0 to 5 of the board.
    void TaskCompletedVases();     // break 3 vases
    void TaskCompletedCushions();  // tear 3 cushions
    void TaskCompletedPlates();    // break 3 plates
    void TaskCompletedCurtain();   // tear the curtain
    void TaskCompletedHide();      // hide while chased
    void TaskCompletedCoat();      // tear the coat

    // The story hooks, called when the bed, kitchen and baby-room cutscenes play.
    void TaskCompletedBed();
    void TaskCompletedKitchen();
    void TaskCompletedBabyRoom();

    // Whether the board shows the task at `absoluteIndex` in its current batch (true without
    // a board: nothing then holds a task back).
    bool IsTaskShown(std::int32_t absoluteIndex) const;

    // How far a counted task has got: the count so far (never above the goal) and the goal.
    // Empty for the tasks that are done at once (curtain, hide, coat).
    struct Progress {
        std::int32_t count;
        std::int32_t goal;
    };
    std::optional<Progress> ProgressOf(std::int32_t absoluteIndex) const;

private:
    // A rule of the first batch: acts once, while its task's row is shown and not yet ticked.
    void FirstBatchRule(std::int32_t absoluteIndex, const std::string& placement,
                        const std::string& event);
    // A rule of the second batch: acts on every call while the second batch is shown.
    void SecondBatchRule(std::int32_t row, const std::string& placement, const std::string& event);
    void StoryHook(std::int32_t absoluteIndex, const std::string& event);
};
