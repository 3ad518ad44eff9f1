/*
 * Runs the clickable controls and keeps their graphics in step with their values. Presses, drags
 * and clicks count only while IsInteractable holds, but a release is taken regardless, so a
 * control blocked in mid-press still lets go of its pointer. Toggle and Slider store the new value
 * and update their graphics before they tell the listeners, so a listener reads the new state.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(sceneObject()).interactable;
}

void Selectable::OnPointerDown(const PointerEventData& data) {
    // The first pointer keeps the press until its own release; a second one cannot replace it.
    if (!IsInteractable() || pressedBy_ != kNone) return;
    pressedBy_ = data.pointerId;
}

void Selectable::OnPointerUp(const PointerEventData& data) {
    if (pressedBy_ == data.pointerId) pressedBy_ = kNone;
}

void Button::OnPointerClick(const PointerEventData& /*data*/) {
    if (IsInteractable()) onClick.Invoke();
}

// Toggle ------------------------------------------------------------------------------------

void Toggle::SetIsOn(bool value) {
    if (value == isOn_) return;
    SetIsOnWithoutNotify(value);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    isOn_ = value;
    UpdateGraphic();
}

void Toggle::OnPointerClick(const PointerEventData& /*data*/) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::UpdateGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

// Slider ------------------------------------------------------------------------------------

float Slider::ClampValue(float value) const {
    // The limits may be given in reverse: 10 and 0 still clamp to 0..10.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    // NaN equals nothing, itself included, so Set would take each repeated NaN for a change.
    if (std::isnan(value)) return low;
    float v = Clamp(value, low, high);
    if (wholeNumbers_) v = std::round(v);
    return v;
}

float Slider::normalizedValue() const {
    // Equal limits leave no span to divide by.
    if (maxValue_ == minValue_) return 0.0f;
    return Clamp01((value_ - minValue_) / (maxValue_ - minValue_));
}

void Slider::Set(float value, bool notify) {
    const float v = ClampValue(value);
    if (v == value_) return;
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float value) {
    Set(value, true);
}
void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

void Slider::SetNormalizedValue(float normalized) {
    Set(minValue_ + (maxValue_ - minValue_) * Clamp01(normalized), true);
}

void Slider::SetMinValue(float value) {
    if (std::isnan(value) || value == minValue_) return;
    minValue_ = value;
    Set(value_, true);
    // Set returns early when the value stands, yet its place between the limits has moved. A value
    // of 5 in 0..10 sits at 0.5; with the minimum at 4 it sits at 1/6.
    UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
    if (std::isnan(value) || value == maxValue_) return;
    maxValue_ = value;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::SetWholeNumbers(bool value) {
    if (value == wholeNumbers_) return;
    wholeNumbers_ = value;
    Set(value_, true);
}

void Slider::OnPointerDown(const PointerEventData& data) {
    // The base records the pointer first, since OnDrag moves the value only while isPressed()
    // holds.
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(const PointerEventData& data) {
    if (IsInteractable() && isPressed()) SetFromPointer(data.position);
}

void Slider::SetFromPointer(Vector2 position) {
    // The handle travels across its parent (the sliding area) when there is one.
    const RectTransform* track = GetComponent<RectTransform>();
    if (handleRect && handleRect->sceneObject().parent() != nullptr) {
        track = handleRect->sceneObject().parent()->GetComponent<RectTransform>();
    }
    // A sliding area without a RectTransform ends here too, as the control's own rectangle is not
    // used in its stead.
    if (track == nullptr) return;
    const Rect r = track->screenRect();
    if (r.width() <= 0.0f) return;
    // On a track from 100 to 300 pixels, a pointer at 250 gives 0.75; beyond the ends the result
    // is clamped to 0 or 1.
    SetNormalizedValue((position.x - r.min.x) / r.width());
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (fillRect) {
        fillRect->anchorMin.x = 0.0f;
        fillRect->anchorMax.x = n;
    }
    if (handleRect) {
        handleRect->anchorMin.x = n;
        handleRect->anchorMax.x = n;
    }
}

}  // namespace engine
