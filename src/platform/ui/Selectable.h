#pragma once
// Controls that take pointer presses: Button, Toggle, Slider, on a shared Selectable base.
// The event system delivers pointer events to the nearest handler at or above the topmost
// graphic under the pointer; a control whose group is not interactable still catches the
// press but does nothing with it.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"
#include "platform/ui/UIPart.h"

namespace engine {

class Graphic;
class RectTransform;
class SceneObject;

struct PointerEventData {
    int pointerId = 0;                     // finger id, or EventSystem::kMousePointerId
    Vector2 position{0.0f};                // pixels, origin bottom-left
    Vector2 delta{0.0f};                   // since the previous frame
    Vector2 pressPosition{0.0f};           // where the press began
    SceneObject* pressedObject = nullptr;  // the topmost graphic's object at the press
};

// Implemented by UI components that take pointer events (all calls run in the input phase).
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual void OnPointerDown(const PointerEventData& /*data*/) {}
    virtual void OnPointerUp(const PointerEventData& /*data*/) {}
    // Released over the same handler that took the press.
    virtual void OnPointerClick(const PointerEventData& /*data*/) {}
    // The pointer moved while pressed on this handler.
    virtual void OnDrag(const PointerEventData& /*data*/) {}
};

class Selectable : public Behaviour, public PointerHandler, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Selectable; }

    bool interactable = true;    // off: shown disabled, ignores presses
    Ref<Graphic> targetGraphic;  // the graphic drawn in the control's state (optional)

    // Interactable, enabled, active, and every CanvasGroup above allows it.
    bool IsInteractable() const;
    // A pointer is holding this control down.
    bool isPressed() const { return pressedBy_ != kNone; }

    void OnPointerDown(const PointerEventData& data) override;
    void OnPointerUp(const PointerEventData& data) override;
    void OnDisable() override { pressedBy_ = kNone; }

private:
    static constexpr int kNone = -1000000;  // no pointer id takes this value
    int pressedBy_ = kNone;
};

class Button final : public Selectable {
public:
    UIEvent<> onClick;

    void OnPointerClick(const PointerEventData& data) override;
};

class Toggle final : public Selectable {
public:
    UIEvent<bool> onValueChanged;
    Ref<Graphic> graphic;  // the check mark: enabled exactly while the toggle is on

    bool isOn() const { return isOn_; }  // default true
    // Notifies the listeners when the value changes.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void Awake() override { UpdateGraphic(); }
    void OnPointerClick(const PointerEventData& data) override;

private:
    void UpdateGraphic();
    bool isOn_ = true;
};

// A horizontal slider, minimum on the left. The value is kept within [min, max] (and whole
// when wholeNumbers is set); listeners hear each change once.
class Slider final : public Selectable {
public:
    UIEvent<float> onValueChanged;
    Ref<RectTransform> fillRect;    // its right anchor follows the value (optional)
    Ref<RectTransform> handleRect;  // its anchors follow the value (optional)

    float minValue() const { return minValue_; }  // default 0
    float maxValue() const { return maxValue_; }  // default 1
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return value_; }
    float normalizedValue() const;

    // Changing the limits or rounding re-clamps the value (and notifies if that changes it).
    void SetMinValue(float value);
    void SetMaxValue(float value);
    void SetWholeNumbers(bool value);
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetNormalizedValue(float normalized);

    void Awake() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;

private:
    float ClampValue(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(Vector2 position);
    void UpdateVisuals();

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

// Callbacks for raw pointer events on an element (a look area, a drag pad).
class EventTrigger final : public Behaviour, public PointerHandler, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Handler; }

    UIEvent<const PointerEventData&> onPointerDown;
    UIEvent<const PointerEventData&> onPointerUp;
    UIEvent<const PointerEventData&> onPointerClick;
    UIEvent<const PointerEventData&> onDrag;

    void OnPointerDown(const PointerEventData& data) override { onPointerDown.Invoke(data); }
    void OnPointerUp(const PointerEventData& data) override { onPointerUp.Invoke(data); }
    void OnPointerClick(const PointerEventData& data) override { onPointerClick.Invoke(data); }
    void OnDrag(const PointerEventData& data) override { onDrag.Invoke(data); }
};

}  // namespace engine
