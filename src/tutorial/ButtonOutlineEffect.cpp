/*
 * Places an outline behind a given button and pulses its scale from a routine. Initialize must run
 * first, since it finds the components and starts the pulse; HideEffect clears the shared flag,
 * which ends the routine at its next check.
 */
#include "tutorial/ButtonOutlineEffect.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

void ButtonOutlineEffect::Initialize(engine::RectTransform& button) {
    targetButton = &button;
    outlineTransform = GetComponent<engine::RectTransform>();
    canvasGroup = GetComponent<engine::CanvasGroup>();
    if (!outlineTransform || !canvasGroup) {
        engine::Log::Error("A button outline needs a RectTransform and a CanvasGroup");
        return;
    }
    // Behind its new siblings: the first child is drawn first.
    transform().SetParent(button.transform().parent(), true);
    transform().SetAsFirstSibling();
    // A button of 200 by 100 gets an outline of 240 by 120.
    outlineTransform->sizeDelta = button.size() * kOutlineMargin;
    outlineTransform->SetScreenPivot(button.screenPivot());
    canvasGroup->alpha = 1.0f;
    // Set before the routine starts, because its loop runs only while this is true.
    animating = true;
    StartRoutine(Pulse());
}

void ButtonOutlineEffect::HideEffect() {
    animating = false;
    if (canvasGroup) canvasGroup->alpha = 0.0f;
}

engine::Routine ButtonOutlineEffect::Pulse() {
    const float start = engine::Time::time();
    while (animating) {
        const float t = (engine::Time::time() - start) * pulseSpeed;
        // Triangle wave: t = 0 gives 0, t = 1 gives 1, t = 1.5 gives 0.5 and t = 2 gives 0 again.
        const float p = 1.0f - std::fabs(std::fmod(t, 2.0f) - 1.0f);
        const float s = 1.0f + (maxScale - 1.0f) * p;
        transform().SetLocalScale({s, s, 1.0f});
        co_await engine::NextFrame();
    }
}
