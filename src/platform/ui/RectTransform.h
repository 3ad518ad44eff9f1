#pragma once
// RectTransform: the rectangle of a UI element, laid out inside its parent's rectangle.
// It sits beside the object's Transform, whose local scale (x, y) scales the element and
// its children about the pivot; rotation is not applied to UI layout.
//
// Units: an element's numbers are in its canvas's units (screen pixels divided by the
// canvas's scale factor). Screen rectangles are in pixels, origin bottom-left, y up.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIPart.h"

namespace engine {

class SceneObject;

struct Rect {
    Vector2 min{0.0f};
    Vector2 max{0.0f};

    float width() const { return max.x - min.x; }
    float height() const { return max.y - min.y; }
    Vector2 size() const { return max - min; }
    Vector2 center() const { return (min + max) * 0.5f; }
    // Edges included.
    bool Contains(Vector2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
};

// Where an element's children lay out: `rect` in the element's own units, and the map from
// those units to screen pixels (screen = offset + scale * local).
struct UIFrame {
    Rect rect;
    Vector2 scale{1.0f};
    Vector2 offset{0.0f};

    Vector2 ToScreen(Vector2 local) const { return offset + scale * local; }
    Rect ScreenRect() const { return {ToScreen(rect.min), ToScreen(rect.max)}; }
};

class RectTransform final : public Component, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Rect; }

    Vector2 anchorMin{0.5f};         // fraction of the parent rect; default centre
    Vector2 anchorMax{0.5f};         // fraction of the parent rect; default centre
    Vector2 pivot{0.5f};             // fraction of this rect; default centre
    Vector2 anchoredPosition{0.0f};  // pivot offset from the anchor reference point
    Vector2 sizeDelta{100.0f};       // size minus the anchors' span; default 100 x 100

    // Anchors spanning the whole parent with no margins.
    void StretchToParent();
    // Anchors and pivot at one point of the parent (e.g. (0, 0) for the lower-left corner).
    void AnchorAt(Vector2 point);

    // This element's rectangle inside a parent rectangle (both in the parent's units).
    Rect LayoutIn(const Rect& parent) const;

    // Read through the parent chain up to the root canvas (or the screen without one).
    Rect screenRect() const;
    Vector2 size() const;         // actual size in this element's units
    Vector2 screenPivot() const;  // the pivot point in screen pixels
    Vector2 screenScale() const;  // screen pixels per unit of this element's children
    // Moves the element (through anchoredPosition) so that its pivot lands on `point`.
    void SetScreenPivot(Vector2 point);
};

// The frame in which `object`'s children lay out. A root canvas spans the screen; an object
// without a RectTransform passes its parent's frame through.
UIFrame FrameOf(const SceneObject& object);
// The frame of the whole screen: pixels, scale 1.
UIFrame ScreenFrame();
// The frame of a child element inside its parent's frame (`rt` may be null: pass-through).
UIFrame ChildFrame(const UIFrame& parent, const RectTransform* rt, Vector2 localScale);

}  // namespace engine
