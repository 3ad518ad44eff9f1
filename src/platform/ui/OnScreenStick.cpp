/*
 * Turns one finger's press, drag and release into a stick value. The press fixes a centre in
 * screen pixels, and Follow measures each later position of that finger from it. Release, or
 * disabling while held, puts the knob, a floating base and the value back to rest.
 */
#include "platform/ui/OnScreenStick.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace engine {

RectTransform* OnScreenStick::Base() const {
    if (background) return background.get();
    return GetComponent<RectTransform>();
}

void OnScreenStick::OnPointerDown(const PointerEventData& data) {
    if (isHeld() || !isActiveAndEnabled()) return;  // a second finger does not take it over
    RectTransform* base = Base();
    if (base == nullptr) return;
    pointerId_ = data.pointerId;
    if (floating) {
        // Saved before the base moves, because Release restores it.
        restPosition_ = base->anchoredPosition;
        base->SetScreenPivot(data.position);
    }
    // Read after a floating base has moved; sooner, the centre would be that of the old place.
    centre_ = base->screenRect().center();
    Follow(data.position);
}

void OnScreenStick::OnDrag(const PointerEventData& data) {
    if (data.pointerId == pointerId_) Follow(data.position);
}

void OnScreenStick::OnPointerUp(const PointerEventData& data) {
    if (data.pointerId == pointerId_) Release();
}

void OnScreenStick::OnDisable() {
    if (isHeld()) Release();
}

void OnScreenStick::Follow(Vector2 screenPosition) {
    RectTransform* base = Base();
    if (base == nullptr) return;
    const Vector2 scale = base->screenScale();
    if (scale.x == 0.0f || scale.y == 0.0f || movementRange <= 0.0f) return;
    // At scale 2 and range 50, a finger 60 pixels right gives 30 units and the value 0.6; at 200
    // pixels the 100 units are cut to 50, giving 1.
    const Vector2 offset = ClampMagnitude((screenPosition - centre_) / scale, movementRange);
    if (knob) knob->anchoredPosition = offset;
    SetValue(offset / movementRange);
}

void OnScreenStick::Release() {
    pointerId_ = kNone;
    if (knob) knob->anchoredPosition = Vector2{0.0f};
    if (floating) {
        if (RectTransform* base = Base()) base->anchoredPosition = restPosition_;
    }
    SetValue(Vector2{0.0f});
}

void OnScreenStick::SetValue(Vector2 v) {
    if (v == value_) return;
    value_ = v;
    onValueChanged.Invoke(value_);
}

}  // namespace engine
