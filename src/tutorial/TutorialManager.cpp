/*
 * Drives the tutorial as a loop of panel callbacks and routines. A message pauses the game;
 * dismissing it resumes time and leads to a second message or to the step's control. Showing the
 * control starts routines that bob the highlight, follow the control's visibility and watch for
 * the right press, and the watcher then moves on to the next step's message or to the end. The
 * routines share the current step number, so advancing it also tells the older ones to stop.
 */
#include "tutorial/TutorialManager.h"

#include <algorithm>

#include "ads/AdsManager.h"
#include "boot/SceneController.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "settings/PrefKeys.h"

using engine::Vector2;

namespace {

engine::RectTransform* RectOf(engine::SceneObject* object) {
    return object != nullptr ? object->GetComponent<engine::RectTransform>() : nullptr;
}

// Screen pixels per canvas unit (vertically) where `rect` lays out.
float PixelsPerUnit(const engine::RectTransform& rect) {
    // A rectangle 50 units high that covers 100 pixels gives 2. One without height gives 1, which
    // avoids a division by zero.
    const float units = rect.size().y;
    return units > 0.0f ? rect.screenRect().height() / units : 1.0f;
}

}  // namespace

void TutorialManager::Start() {
    // A step's button pressed by its key counts like a press on it.
    engine::Ref<TutorialManager> self(this);
    for (std::size_t i = 0; i < tutorialSteps.size(); ++i) {
        engine::Button* button =
            tutorialSteps[i] ? tutorialSteps[i]->GetComponent<engine::Button>() : nullptr;
        if (button == nullptr) continue;
        const auto step = static_cast<std::int32_t>(i);
        // The step number is captured by value, so each button reports its own step, and the
        // manager is tested before it is written to.
        button->onClick.AddListener(
            [self, step] {
                if (self) self->clickedStep = step;
            },
            "TutorialStepPressed");
    }
    if (StartPanel) StartPanel->SetActive(true);
    // Recorded as soon as the tutorial opens. Finishing it sets a different key, in EndTutorial.
    PrefKeys::Set(PrefKeys::TutorialDone, 1);
    if (AdsManager::instance) AdsManager::instance->ShowBanner("Tutorial");
}

void TutorialManager::SetTutorialOn() {
    if (StartPanel) StartPanel->SetActive(false);
    OnTutorialStart();
}

void TutorialManager::OnTutorialStart() {
    // Starts at 1, so the first step's control keeps the state it already has.
    for (std::size_t i = 1; i < tutorialSteps.size(); ++i) {
        if (tutorialSteps[i]) tutorialSteps[i]->SetActive(false);
    }
    if (tutorialCompletePanel) tutorialCompletePanel->SetActive(false);
    currentStep = 0;
    ShowMessagePanel();
}

bool TutorialManager::StepInRange(std::int32_t s) const {
    return s >= 0 && static_cast<std::size_t>(s) < tutorialSteps.size();
}

void TutorialManager::ShowMessagePanel() {
    // Two slots are reserved for each step: the second message of step 2 is at 1 + 4 = 5, and the
    // first of step 3 at 0 + 6 = 6.
    const std::int32_t i = messageCount + 2 * currentStep;
    // Past the end the step cannot be dismissed: the tutorial stays where it is.
    if (i < 0 || static_cast<std::size_t>(i) >= tutorialMessages.size()) return;
    const std::string& message = tutorialMessages[static_cast<std::size_t>(i)];
    if (messageText) messageText->text = message;
    if (messageShadowText) messageShadowText->text = message;
    if (messagePanel) messagePanel->SetActive(true);
    if (CatSound) CatSound->SetActive(true);
    // Game time stands still until OnButtonClick sets the scale back to 1.
    engine::Time::SetTimeScale(0.0f);
}

void TutorialManager::OnButtonClick() {
    if (messagePanel) messagePanel->SetActive(false);
    if (CatSound) CatSound->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
    ++messageCount;
    // In steps 0 to 2 the first dismissal makes the count 1 and brings up the second message,
    // which pauses the game again; the second makes it 2 and falls through to the control. From
    // step 3 on, the first dismissal goes straight to the control.
    if (messageCount == 1 && currentStep <= 2) {
        ShowMessagePanel();
        return;
    }
    messageCount = 0;
    ShowStep(currentStep);
}

void TutorialManager::ShowStep(std::int32_t s) {
    if (!StepInRange(s)) return;
    engine::SceneObject* control = tutorialSteps[static_cast<std::size_t>(s)].get();
    if (control == nullptr) {
        engine::Log::Warning("Tutorial step " + std::to_string(s) + " has no control");
        return;
    }
    // The control, the step's own pointing hand, the highlight. A press of the control from
    // now on counts, also one made before the watcher starts looking.
    clickedStep = -1;
    control->SetActive(true);
    if (potHand) potHand->SetActive(s == 1);
    if (cushionHand) cushionHand->SetActive(s == 2);
    // Read after SetActive, since an inactive parent can still keep the control hidden. The
    // highlight is then hidden as well, until MonitorControl sees the control appear.
    const bool shown = control->activeInHierarchy();
    if (highlightMask) highlightMask->SetActive(shown);
    // The highlight sits just above the control.
    PositionOverlayMask(s, *control);
    // The hint line repeats what the panel said last, so it tells what this step asks.
    if (const std::string* hint = HintOf(s); tutorialText && hint != nullptr) {
        tutorialText->text = *hint;
    }
    // A fresh bob from the new place.
    StopRoutine(pulseEffect);
    // The pulse takes the marker's present position as its resting place, so it must start after
    // PositionOverlayMask has moved it.
    if (shown) pulseEffect = StartRoutine(PulseHighlight());
    StartRoutine(MonitorControl(control));
    // The step listens for its control at once: a player who presses it while the hint is
    // still changing has done the step.
    if (s == 2 || s == 3) StartRoutine(ShowSecondaryMessage(s));
    StartRoutine(WaitForCorrectButtonPress());
}

// For step 1 this tries entry 3 and, if that is empty or absent, entry 2; from step 3 on both
// indices are the same. The result is null when neither exists, and it points into
// tutorialMessages, so it must not be kept across a change to that vector.
const std::string* TutorialManager::HintOf(std::int32_t s) const {
    // Steps 0 to 2 show two messages, the later ones one.
    const auto last = static_cast<std::size_t>(2 * s + (s <= 2 ? 1 : 0));
    const auto first = static_cast<std::size_t>(2 * s);
    if (last < tutorialMessages.size() && !tutorialMessages[last].empty()) {
        return &tutorialMessages[last];
    }
    return first < tutorialMessages.size() ? &tutorialMessages[first] : nullptr;
}

void TutorialManager::PositionOverlayMask(std::int32_t s, engine::SceneObject& control) {
    engine::RectTransform* mask = RectOf(highlightMask.get());
    const auto index = static_cast<std::size_t>(s);
    engine::SceneObject* pointedAt = index < highlightTargets.size() && highlightTargets[index]
                                         ? highlightTargets[index].get()
                                         : &control;
    const engine::RectTransform* target = RectOf(pointedAt);
    if (mask == nullptr || target == nullptr) {
        engine::Log::Error("The tutorial highlight and every step need a RectTransform");
        return;
    }
    // Just above the control, with room to bob; beside it on its left in the right thumb's
    // corner, where the cell above holds another control; a control reaching the top of the
    // screen (the look area) gets the marker in its middle. Never off the screen.
    const engine::Rect pointed = target->screenRect();
    const engine::Rect marker = mask->screenRect();
    const float perUnit = PixelsPerUnit(*mask);
    const Vector2 half = marker.size() * 0.5f;
    const float gap = kMarkerGap * perUnit;
    const auto screenW = static_cast<float>(engine::ScreenSize::width());
    const auto screenH = static_cast<float>(engine::ScreenSize::height());
    // With a control whose top is at 300 pixels, a gap of 20 and a marker 60 high, the centre
    // lands at 300 + 20 + 30 = 350.
    Vector2 at{pointed.center().x, pointed.max.y + gap + half.y};
    // The top of the bob has to fit too. This test comes before the one for the right half, so a
    // control at the top right gets the marker in its middle.
    if (at.y + half.y + kBobHeight * perUnit > screenH) {
        at = pointed.center();
    } else if (pointed.center().x > screenW * 0.5f) {
        at = {pointed.min.x - gap - half.x, pointed.center().y};
    }
    // The inner max keeps the upper bound from falling below the lower one when the marker is
    // larger than the screen, which std::clamp does not allow.
    at.x = std::clamp(at.x, half.x, std::max(half.x, screenW - half.x));
    // The upper bound also leaves room for the bob.
    at.y = std::clamp(at.y, half.y, std::max(half.y, screenH - half.y - kBobHeight * perUnit));
    // The marker's pivot may sit anywhere in its rectangle.
    mask->SetScreenPivot(at - marker.center() + mask->screenPivot());
}

engine::Routine TutorialManager::PulseHighlight() {
    const engine::RectTransform* mask = RectOf(highlightMask.get());
    if (mask == nullptr) co_return;
    // Both ends are fixed once, so the bob does not drift however long it runs. The loop has no
    // end of its own; ShowStep stops it through pulseEffect.
    const Vector2 rest = mask->screenPivot();
    const Vector2 raised = rest + Vector2(0.0f, kBobHeight * PixelsPerUnit(*mask));
    for (;;) {
        co_await MoveUpAndDown(raised, kBobDuration);
        co_await MoveUpAndDown(rest, kBobDuration);
    }
}

// Moves in a straight line from wherever the marker is now: 0.15 seconds into a 0.3 second move it
// is halfway. A duration of 0 skips the loop, and so the division, and jumps to the target.
engine::Routine TutorialManager::MoveUpAndDown(Vector2 target, float duration) {
    engine::RectTransform* mask = RectOf(highlightMask.get());
    if (mask == nullptr) co_return;
    const Vector2 start = mask->screenPivot();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float t = std::clamp(elapsed / duration, 0.0f, 1.0f);
        mask->SetScreenPivot(start + (target - start) * t);
        elapsed += engine::Time::deltaTime();
        co_await engine::NextFrame();
        // The mask pointer was taken before the wait, so the reference is tested again before the
        // pointer is used.
        if (!highlightMask) co_return;
    }
    // The last pass of the loop stops short of the target, so the exact end position is set here.
    mask->SetScreenPivot(target);
}

engine::Routine TutorialManager::MonitorControl(engine::Ref<engine::SceneObject> control) {
    // Ends by itself once the current step has another control or lies past the last step.
    while (StepInRange(currentStep) &&
           tutorialSteps[static_cast<std::size_t>(currentStep)].get() == control.get()) {
        if (highlightMask && control) highlightMask->SetActive(control->activeInHierarchy());
        co_await engine::NextFrame();
    }
}

bool TutorialManager::ShortcutUsed(std::int32_t s) const {
    if (clickedStep == s) return true;
    const auto index = static_cast<std::size_t>(s);
    // The entry is tested before the call because calling an empty std::function throws.
    return index < stepShortcuts.size() && stepShortcuts[index] && stepShortcuts[index]();
}

bool TutorialManager::StepDone(std::int32_t s) const {
    const auto index = static_cast<std::size_t>(s);
    // A condition given for the step replaces the other ways to finish it: neither a press nor a
    // shortcut is looked at.
    if (index < stepDoneWhen.size() && stepDoneWhen[index]) return stepDoneWhen[index]();
    const engine::Input* input = engine::Input::Current();
    bool pressed = false;
    if (input != nullptr) {
        const auto touch = input->primaryTouch();
        pressed =
            (touch && touch->isInProgress()) || input->mouseButton(engine::MouseButton::Left).held;
    }
    // A held press counts, not just its first frame, so a finger that slides onto the control also
    // completes the step. The raycast is made only while something is pressed.
    return (pressed && IsPointerOverCorrectButton(s)) || ShortcutUsed(s);
}

engine::Routine TutorialManager::WaitForCorrectButtonPress() {
    bool stepDone = false;
    while (!stepDone) {
        stepDone = StepDone(currentStep);
        co_await engine::NextFrame();
    }
    // The step number does not change during this delay, so the highlight and hint still belong to
    // the finished step.
    co_await engine::WaitSeconds(kStepDoneDelay);
    NextStep();
}

engine::Routine TutorialManager::ShowSecondaryMessage(std::int32_t s) {
    co_await engine::WaitSeconds(1.0f);
    if (currentStep != s) co_return;  // done already: the next step's hint stays
    const auto index = static_cast<std::size_t>(s);
    // An empty entry is treated like a missing one, and the hint set by ShowStep stays.
    if (tutorialText && index < secondaryMessages.size() && !secondaryMessages[index].empty()) {
        tutorialText->text = secondaryMessages[index];
    } else {
        engine::Log::Warning("Secondary message not found for step: " + std::to_string(s));
    }
}

bool TutorialManager::IsPointerOverCorrectButton(std::int32_t k) const {
    if (!StepInRange(k)) return false;
    const engine::Input* input = engine::Input::Current();
    if (input == nullptr) return false;
    Vector2 point{0.0f};
    const auto touch = input->primaryTouch();
    // A touch in progress takes precedence; otherwise the mouse position is used if there is a
    // mouse.
    if (input->touchscreenPresent() && touch && touch->isInProgress()) {
        point = touch->screenPosition;
    } else if (input->mousePresent()) {
        point = input->mousePosition();
    } else {
        return false;
    }
    const engine::SceneObject* wanted = tutorialSteps[static_cast<std::size_t>(k)].get();
    const auto hits = engine::RaycastAll(point);
    // The whole hit list is searched, so the control counts even when another element lies over
    // it. The match is on the object itself; a hit on one of its children alone is not enough.
    return std::any_of(hits.begin(), hits.end(), [wanted](const engine::UIRaycastHit& hit) {
        return wanted != nullptr && hit.object == wanted;
    });
}

void TutorialManager::NextStep() {
    // Advanced before the range test: with five steps, finishing step 4 makes this 5, which is out
    // of range and ends the tutorial.
    ++currentStep;
    messageCount = 0;
    if (StepInRange(currentStep)) {
        ShowMessagePanel();
    } else {
        EndTutorial();
    }
}

void TutorialManager::EndTutorial() {
    PrefKeys::Set(PrefKeys::TutorialPlayed, 1);
    engine::PlayerPrefs::Save();
    if (tutorialOverlay) tutorialOverlay->SetActive(false);
    // This stays off because the step number is already past the end, so MonitorControl leaves its
    // loop before it could switch the highlight on again.
    if (highlightMask) highlightMask->SetActive(false);
    if (tutorialCompletePanel) tutorialCompletePanel->SetActive(true);
    if (tutorialText) tutorialText->text = "Tutorial Completed!";
}

void TutorialManager::PauseOpen() {
    if (PausePanel) PausePanel->SetActive(true);
    // The bob and the delays in scaled time hold still as well while the scale is 0.
    engine::Time::SetTimeScale(0.0f);
}

void TutorialManager::PauseClose() {
    if (PausePanel) PausePanel->SetActive(false);
    engine::Time::SetTimeScale(1.0f);
}

// The step state is not reset here; starting over is left to the scene controller, and without one
// the press is only logged.
void TutorialManager::OnRestartButtonPressed() {
    if (SceneController::instance) {
        SceneController::instance->RestartScene();
    } else {
        engine::Log::Warning("No scene controller to restart the tutorial");
    }
}
