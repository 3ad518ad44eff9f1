#pragma once
// An outline behind a button, a little larger than it, that pulses in size (scaled game
// time) until it is hidden. Lives on the outline image, beside its RectTransform and
// CanvasGroup.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class ButtonOutlineEffect : public engine::Behaviour {
public:
    float pulseSpeed = 1.5f;  // the triangle wave runs at this many half periods a second
    float maxScale = 1.1f;    // the largest scale of the pulse

    static constexpr float kOutlineMargin = 1.2f;  // outline size over the button's size

    // Puts the outline behind `button` and starts the pulse.
    void Initialize(engine::RectTransform& button);
    // Stops the pulse and makes the outline fully transparent; the scale stays as it was.
    void HideEffect();

    bool isAnimating() const { return animating; }

private:
    engine::Routine Pulse();

    engine::Ref<engine::RectTransform> targetButton;
    engine::Ref<engine::RectTransform> outlineTransform;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool animating = false;
};
