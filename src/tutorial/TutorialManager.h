#pragma once
// The guided tutorial. Each step shows one or two messages on a panel that pauses the game;
// once they are dismissed the step's control appears with a bobbing highlight above it, and
// the step waits until the player presses exactly that control. After the last step the
// completion panel shows and the preference store records that the tutorial was played.
//
// UI positions here are screen positions of rectangle pivots (pixels); distances given in
// canvas units (the bob height, the control's height) are scaled to pixels by the canvas.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class TutorialManager : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::SceneObject>> tutorialSteps;  // one control per step
    engine::Ref<engine::SceneObject> tutorialOverlay;             // hidden at the end
    engine::Ref<engine::SceneObject> highlightMask;               // needs a RectTransform
    engine::Ref<engine::SceneObject> tutorialCompletePanel;
    engine::Ref<engine::SceneObject> StartPanel;
    engine::Ref<engine::Text> tutorialText;  // the hint line (optional)
    // Two entries per step: 2*s and 2*s+1 for steps 0..2, only 2*s from step 3 on.
    std::vector<std::string> tutorialMessages;
    std::vector<std::string> secondaryMessages;  // entry s: the hint of step s (steps 2, 3)
    engine::Ref<engine::Text> messageText;
    engine::Ref<engine::Text> messageShadowText;
    engine::Ref<engine::SceneObject> messagePanel;  // carries the dismiss button
    engine::Ref<engine::SceneObject> CatSound;      // plays a meow while active
    engine::Ref<engine::SceneObject> PausePanel;

    // Entry s (optional, may be empty): the part of step s's control the highlight points
    // at, where it differs from the control (the stick's base rather than its catch zone).
    std::vector<engine::Ref<engine::SceneObject>> highlightTargets;
    // Entry s (optional): true on a frame on which the keyboard or mouse did what step s
    // asks of its control (walking with W for the stick). A step's Button also counts as
    // pressed when its key clicks it.
    std::vector<std::function<bool()>> stepShortcuts;
    // Entry s (optional, may be empty): step s is done once this holds, and a press of its
    // control alone does not do it. For a step whose control serves another step too: the
    // throw is a tap on the look area, which a drag to aim also presses.
    std::vector<std::function<bool()>> stepDoneWhen;

    static constexpr float kBobHeight = 40.0f;     // canvas units above the resting place
    static constexpr float kMarkerGap = 10.0f;     // canvas units between control and marker
    static constexpr float kBobDuration = 0.3f;    // seconds each way, scaled time
    static constexpr float kStepDoneDelay = 0.5f;  // seconds after the press, scaled time

    engine::Ref<engine::SceneObject> cushionHand;  // shown only during step 2 (optional)
    engine::Ref<engine::SceneObject> potHand;      // shown only during step 1 (optional)

    void Start() override;

    void SetTutorialOn();           // the start panel's button
    void OnTutorialStart();         // hides the later steps and the end panel; step 0
    void OnButtonClick();           // the message panel's dismiss button
    void PauseOpen();               // the pause button
    void PauseClose();              // the pause panel's resume button
    void OnRestartButtonPressed();  // the restart button

    std::int32_t step() const { return currentStep; }
    std::int32_t message() const { return messageCount; }

private:
    void ShowMessagePanel();
    void ShowStep(std::int32_t s);
    void PositionOverlayMask(std::int32_t s, engine::SceneObject& control);
    // The step's last panel message, which its hint line repeats.
    const std::string* HintOf(std::int32_t s) const;
    // The press watcher's other ways in: the step's shortcut, or its button clicked.
    bool ShortcutUsed(std::int32_t s) const;
    // Whether the player has done what step s asks, this frame.
    bool StepDone(std::int32_t s) const;
    void NextStep();
    void EndTutorial();
    bool IsPointerOverCorrectButton(std::int32_t k) const;
    bool StepInRange(std::int32_t s) const;

    engine::Routine PulseHighlight();
    engine::Routine MoveUpAndDown(engine::Vector2 target, float duration);
    engine::Routine MonitorControl(engine::Ref<engine::SceneObject> control);
    engine::Routine WaitForCorrectButtonPress();
    engine::Routine ShowSecondaryMessage(std::int32_t s);

    std::int32_t currentStep = 0;
    std::int32_t messageCount = 0;
    engine::RoutineHandle pulseEffect;
    std::int32_t clickedStep = -1;  // the step whose button was clicked since the watcher began
};
