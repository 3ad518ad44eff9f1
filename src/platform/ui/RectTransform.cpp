/*
 * Works out where UI elements lie by composing frames down the chain of parents. FrameOf climbs
 * until it meets a root canvas or runs out of parents, then ChildFrame lays each rectangle out in
 * its parent's and folds in the local scale. Frames are not kept between calls, so a query such as
 * screenRect follows the anchors and scales of the moment and costs a climb each time.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"

namespace engine {

namespace {

Vector2 PlanarScale(const SceneObject& object) {
    const Vector3& s = object.transform().localScale();
    return {s.x, s.y};
}

// A root canvas fills the screen's safe area: the whole width, between the strips that a
// banner covers.
UIFrame CanvasFrame(const Canvas& canvas) {
    const float factor = canvas.currentScaleFactor();
    UIFrame frame;
    // In canvas units: a 1920 pixel width at factor 2 becomes 960, and the frame's scale brings it
    // back to pixels. The offset stays zero because the rectangle's lower edge already holds the
    // bottom strip.
    frame.rect = {Vector2{0.0f, ScreenSize::safeBottom()} / factor,
                  Vector2{static_cast<float>(ScreenSize::width()), ScreenSize::safeTop()} / factor};
    frame.scale = Vector2{factor};
    return frame;
}

// The frame the object itself lays out in.
UIFrame ParentFrameOf(const SceneObject& object) {
    const SceneObject* parent = object.parent();
    return parent != nullptr ? FrameOf(*parent) : ScreenFrame();
}

}  // namespace

UIFrame ScreenFrame() {
    UIFrame frame;
    frame.rect = {Vector2{0.0f}, Vector2{static_cast<float>(ScreenSize::width()),
                                         static_cast<float>(ScreenSize::height())}};
    return frame;
}

UIFrame ChildFrame(const UIFrame& parent, const RectTransform* rt, Vector2 localScale) {
    if (rt == nullptr) return parent;
    UIFrame frame;
    frame.rect = rt->LayoutIn(parent.rect);
    // The element's units map to its parent's by a scale about the pivot P:
    // parent = P + s * (local - P).
    const Vector2 p = frame.rect.min + rt->pivot * frame.rect.size();
    frame.scale = parent.scale * localScale;
    // The constant part of that map goes into the offset, so the pivot stays put. With a parent at
    // scale 1 and offset 0, P = 100 and s = 2, the offset is -100 and local 100 still lands on
    // 100.
    frame.offset = parent.offset + parent.scale * (p - localScale * p);
    return frame;
}

UIFrame FrameOf(const SceneObject& object) {
    // A root canvas ends the climb: its own RectTransform and its parents have no say in the
    // frame.
    if (const Canvas* canvas = object.GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas()) {
        return CanvasFrame(*canvas);
    }
    return ChildFrame(ParentFrameOf(object), object.GetComponent<RectTransform>(),
                      PlanarScale(object));
}

void RectTransform::StretchToParent() {
    anchorMin = Vector2{0.0f};
    anchorMax = Vector2{1.0f};
    anchoredPosition = Vector2{0.0f};
    sizeDelta = Vector2{0.0f};
}

void RectTransform::AnchorAt(Vector2 point) {
    anchorMin = point;
    anchorMax = point;
    pivot = point;
}

// Per axis, in a parent from 0 to 200 with anchors 0 and 1, sizeDelta -20 and a centred pivot, the
// size is 180 and the pivot point 100, so the rectangle runs from 10 to 190.
Rect RectTransform::LayoutIn(const Rect& parent) const {
    const Vector2 anchorLow = parent.min + anchorMin * parent.size();
    const Vector2 anchorHigh = parent.min + anchorMax * parent.size();
    const Vector2 size = (anchorHigh - anchorLow) + sizeDelta;
    const Vector2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * pivot + anchoredPosition;
    Rect r;
    r.min = pivotPoint - pivot * size;
    r.max = r.min + size;
    return r;
}

Rect RectTransform::screenRect() const {
    return FrameOf(sceneObject()).ScreenRect();
}

Vector2 RectTransform::size() const {
    return FrameOf(sceneObject()).rect.size();
}

Vector2 RectTransform::screenPivot() const {
    const UIFrame frame = FrameOf(sceneObject());
    return frame.ToScreen(frame.rect.min + pivot * frame.rect.size());
}

Vector2 RectTransform::screenScale() const {
    return FrameOf(sceneObject()).scale;
}

void RectTransform::SetScreenPivot(Vector2 point) {
    if (const Canvas* canvas = GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas()) {
        return;  // a root canvas always covers the screen
    }
    const UIFrame parent = ParentFrameOf(sceneObject());
    if (parent.scale.x == 0.0f || parent.scale.y == 0.0f) return;
    // anchoredPosition counts in the parent's units, so the pixel distance is divided by the
    // parent's scale and not by the element's own.
    anchoredPosition += (point - screenPivot()) / parent.scale;
}

}  // namespace engine
