#pragma once
// OnScreenStick: a thumb stick drawn on the screen. The element it sits on is the touch
// zone; a press there and a drag give a value in the unit disc (x right, y up), the knob
// following the finger up to `movementRange` from the centre. Fixed sticks measure from the
// background's centre; floating sticks first move the background under the finger and
// measure from there, and go back to their rest place on release.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace engine {

class RectTransform;

class OnScreenStick final : public Behaviour, public PointerHandler, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Handler; }

    float movementRange = 50.0f;      // knob travel, in the background's child units
    bool floating = false;            // recentre where the finger goes down
    Ref<RectTransform> background;    // the stick's base; default the zone itself
    Ref<RectTransform> knob;          // moved by anchoredPosition within the base (optional)
    UIEvent<Vector2> onValueChanged;  // each change of value

    Vector2 value() const { return value_; }  // length at most 1
    bool isHeld() const { return pointerId_ != kNone; }
    int pointerId() const { return pointerId_; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnDisable() override;

private:
    static constexpr int kNone = -1000000;
    RectTransform* Base() const;
    void Follow(Vector2 screenPosition);
    void Release();
    void SetValue(Vector2 v);

    int pointerId_ = kNone;
    Vector2 value_{0.0f};
    Vector2 centre_{0.0f};        // screen pixels
    Vector2 restPosition_{0.0f};  // the base's anchored position before a floating press
};

}  // namespace engine
