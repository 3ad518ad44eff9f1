/*
 * Walks the canvases' object trees and uses that one walk for hit tests, for the draw list and for
 * routing pointers. WalkUI sorts the root canvases and Visit descends each tree, passing frame,
 * group state and control down to every enabled graphic. RaycastAll reverses the walk's order to
 * put the topmost hit first, while CollectDrawList keeps it back to front. RoutePointers turns
 * touches and the left mouse button into Press, Drag and Release, which share one PointerState per
 * pointer id. Press picks the handler, and the later events of that pointer go to the same one.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <functional>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

// What the walk knows about one graphic: its screen rectangle and scale, and the state inherited
// from the objects above it. It is built for a single visit call, so visitors copy what they want
// to keep.
struct WalkNode {
    SceneObject* object;
    Graphic* graphic;
    const Canvas* canvas;
    Rect rect;
    Vector2 scale;
    GroupState group;
    const Selectable* selectable;
};

// Visits `object` (laid out in `parentFrame`, or a root canvas when that is null) and its
// active descendants. Each component is sorted with a single type test.
void Visit(SceneObject& object, const UIFrame* parentFrame, GroupState group,
           const Selectable* selectable, const Canvas& canvas,
           const std::function<void(const WalkNode&)>& visit) {
    // All components are sorted before any graphic is visited, so a group or control listed after
    // a graphic on the same object still applies to it.
    const RectTransform* rect = nullptr;
    const Selectable* own = nullptr;
    std::vector<Graphic*> graphics;
    for (const auto& component : object.components()) {
        if (component.get() == &object.transform()) continue;  // never a UI part
        auto* part = dynamic_cast<UIPart*>(component.get());
        if (part == nullptr) continue;
        switch (part->uiPartKind()) {
            case UIPartKind::Rect:
                // The static casts rely on uiPartKind matching the real class; a part that reports
                // the wrong kind would be misread.
                rect = static_cast<RectTransform*>(part);
                break;
            case UIPartKind::Group:
                // group is this call's own copy, so the change reaches the descendants but not the
                // siblings.
                group = Combine(group, *static_cast<CanvasGroup*>(part));
                break;
            case UIPartKind::Selectable:
                if (own == nullptr) own = static_cast<Selectable*>(part);
                break;
            case UIPartKind::Graphic:
                graphics.push_back(static_cast<Graphic*>(part));
                break;
            // A nested canvas changes nothing here: its graphics stay in the outer canvas's order,
            // and its own sortOrder is not used.
            case UIPartKind::Canvas:
            case UIPartKind::Handler:
                break;
        }
    }
    // The nearest control at or above a graphic wins; an object without one passes on its
    // parent's.
    if (own != nullptr) selectable = own;
    UIFrame frame;
    if (parentFrame == nullptr) {
        frame = FrameOf(object);
    } else {
        const Vector3& s = object.transform().localScale();
        frame = ChildFrame(*parentFrame, rect, Vector2{s.x, s.y});
    }
    for (Graphic* graphic : graphics) {
        if (!graphic->enabled()) continue;
        visit({&object, graphic, &canvas, frame.ScreenRect(), frame.scale, group, selectable});
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        SceneObject& child = object.child(i);
        // Skipping the child skips its whole subtree, including objects already queued for
        // destruction.
        if (!child.activeInHierarchy() || child.destroyQueued()) continue;
        Visit(child, &frame, group, selectable, canvas, visit);
    }
}

// Walks every graphic of every root canvas in draw order (back to front).
void WalkUI(const std::function<void(const WalkNode&)>& visit) {
    if (!Engine::HasCurrent()) return;
    EventSystem* events = EventSystem::Current();
    std::vector<Canvas*> canvases;
    // Without an event system there is no registered list, so the scene is searched instead.
    for (Canvas* c : events != nullptr ? events->canvases() : FindObjectsOfType<Canvas>()) {
        if (c->enabled() && c->sceneObject().activeInHierarchy() && c->isRootCanvas() &&
            !c->sceneObject().destroyQueued()) {
            canvases.push_back(c);
        }
    }
    // The stable sort keeps canvases with equal sortOrder in the order of the list.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) {
        SceneObject& root = c->sceneObject();
        GroupState outer;
        // Starts at the parent because Visit combines the root's own groups itself; starting at
        // the root would apply their alpha twice.
        for (const SceneObject* o = root.parent(); o != nullptr; o = o->parent()) {
            for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) outer = Combine(outer, *g);
        }
        Visit(root, nullptr, outer, nullptr, *c, visit);
    }
}

// The nearest pointer handler at or above `object`.
Component* FindHandler(SceneObject* object) {
    // A disabled handler is passed over and the search goes on upwards, so a press can reach an
    // enabled one further up.
    for (SceneObject* o = object; o != nullptr; o = o->parent()) {
        for (const auto& c : o->components()) {
            if (dynamic_cast<PointerHandler*>(c.get()) == nullptr) continue;
            if (const auto* b = dynamic_cast<const Behaviour*>(c.get()); b && !b->enabled())
                continue;
            return c.get();
        }
    }
    return nullptr;
}

// `rect` carried on to the screen's bottom and top edges where it meets the safe area's.
Rect ReachedToScreenEdges(Rect rect) {
    constexpr float kSlack = 0.5f;  // pixels of rounding
    // With a safe area from 100 to 1900 on a screen 2000 high, a rectangle from 100 to 1900
    // becomes 0 to 2000, and one from 300 to 1900 becomes 300 to 2000. Edges that do not reach the
    // safe area's stay put.
    if (rect.min.y <= ScreenSize::safeBottom() + kSlack) rect.min.y = 0.0f;
    if (rect.max.y >= ScreenSize::safeTop() - kSlack) {
        rect.max.y = std::max(rect.max.y, static_cast<float>(ScreenSize::height()));
    }
    return rect;
}

}  // namespace

std::vector<UIRaycastHit> RaycastAll(Vector2 screenPoint) {
    std::vector<UIRaycastHit> hits;
    WalkUI([&](const WalkNode& n) {
        if (n.graphic->raycastTarget && n.group.blocksRaycasts && n.rect.Contains(screenPoint)) {
            hits.push_back({n.object, n.graphic, n.canvas->sortOrder});
        }
    });
    // The walk runs back to front, so reversing it puts the topmost graphic first, where Press and
    // Release look for it.
    std::reverse(hits.begin(), hits.end());
    return hits;
}

std::vector<UIDrawItem> CollectDrawList() {
    std::vector<UIDrawItem> items;
    WalkUI([&](const WalkNode& n) {
        UIDrawItem item;
        item.graphic = n.graphic;
        item.image = n.graphic->AsImage();
        item.text = n.graphic->AsText();
        item.canvas = n.canvas;
        item.rect = n.rect;
        // Only the drawn rectangle grows. RaycastAll tests the original one, so the added strips
        // do not take presses.
        if (item.image != nullptr && item.image->fillsBannerStrips) {
            item.rect = ReachedToScreenEdges(n.rect);
        }
        item.color = n.graphic->color;
        // A graphic alpha of 0.8 under a group alpha of 0.5 is drawn at 0.4.
        item.color.a *= n.group.alpha;
        item.groupAlpha = n.group.alpha;
        item.pixelsPerUnit = n.scale.y;
        // A graphic with no control at or above it keeps both flags false, even inside a group
        // that is not interactable.
        if (n.selectable != nullptr) {
            item.pressed = n.selectable->isPressed();
            item.disabled =
                !n.selectable->interactable || !n.group.interactable || !n.selectable->enabled();
        }
        items.push_back(item);
    });
    return items;
}

// The event system -------------------------------------------------------------------------

EventSystem::EventSystem(Input& input) : input_(input) {
    input_.SetPointerRouter(this);
    for (Canvas* c : FindObjectsOfType<Canvas>(true)) RegisterCanvas(*c);
}

void EventSystem::RegisterCanvas(Canvas& canvas) {
    // A canvas can arrive both from the constructor's search and from its own Awake; a second
    // entry would make the walk visit it twice.
    for (const Ref<Canvas>& known : canvases_) {
        if (known.get() == &canvas) return;
    }
    canvases_.emplace_back(canvas);
}

std::vector<Canvas*> EventSystem::canvases() {
    // Dead references go first, so the list handed out holds no null pointers.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    out.reserve(canvases_.size());
    for (const Ref<Canvas>& c : canvases_) out.push_back(c.get());
    return out;
}

EventSystem::~EventSystem() {
    // Another router may have been set since; only this one's own registration is withdrawn.
    if (input_.pointerRouter() == this) input_.SetPointerRouter(nullptr);
}

EventSystem* EventSystem::Current() {
    return Engine::HasCurrent() ? Engine::Current().GetService<EventSystem>() : nullptr;
}

void EventSystem::RoutePointers(Input& input) {
    // Presses released in an earlier pass are dropped here rather than in Release, so
    // WasConsumedByUI and PressedObject can still answer for the rest of the frame of the release.
    std::erase_if(pointers_, [](const auto& entry) { return entry.second.released; });

    // A copy: handlers may inject input, which only queues for the next frame anyway.
    const std::vector<Touch> touches = input.touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began:
                Press(t.fingerId, t.screenPosition);
                break;
            case TouchPhase::Moved:
                Drag(t.fingerId, t.screenPosition, t.delta);
                break;
            case TouchPhase::Ended:
                Release(t.fingerId, t.screenPosition, false);
                break;
            case TouchPhase::Canceled:
                Release(t.fingerId, t.screenPosition, true);
                break;
            case TouchPhase::None:
            case TouchPhase::Stationary:
                break;
        }
    }

    // In touch emulation the mouse already arrived as a finger.
    if (input.touchEmulation()) return;
    const ButtonState& left = input.mouseButton(MouseButton::Left);
    // Press comes before Release, so a click that starts and ends within one frame still sends
    // both. The frame of the press sends no drag.
    if (left.pressedThisFrame) {
        Press(kMousePointerId, input.mousePosition());
    } else if (left.held && input.mouseDelta() != Vector2{0.0f}) {
        Drag(kMousePointerId, input.mousePosition(), input.mouseDelta());
    }
    if (left.releasedThisFrame) Release(kMousePointerId, input.mousePosition(), false);
}

PointerEventData EventSystem::DataFor(int pointerId, const PointerState& state, Vector2 position,
                                      Vector2 delta) const {
    PointerEventData data;
    data.pointerId = pointerId;
    data.position = position;
    data.delta = delta;
    data.pressPosition = state.pressPosition;
    data.pressedObject = state.pressed.get();
    return data;
}

void EventSystem::Press(int pointerId, Vector2 position) {
    PointerState& state = pointers_[pointerId];
    // Clears what an earlier press with the same id left behind, such as its consumed flag.
    state = PointerState{};
    state.pressPosition = position;
    const std::vector<UIRaycastHit> hits = engine::RaycastAll(position);
    if (hits.empty()) return;
    // Set once any graphic is hit, even if no handler is found, and before OnPointerDown so that
    // the handler already sees the press as consumed.
    state.consumed = true;
    state.pressed = hits.front().object;
    state.handler = FindHandler(hits.front().object);
    if (auto* handler = dynamic_cast<PointerHandler*>(state.handler.get())) {
        handler->OnPointerDown(DataFor(pointerId, state, position, Vector2{0.0f}));
    }
}

void EventSystem::Drag(int pointerId, Vector2 position, Vector2 delta) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;
    // The handler stays the one chosen at the press, wherever the pointer has moved. The cast
    // gives null when there was none or it has been destroyed, and the drag is then dropped.
    if (auto* handler = dynamic_cast<PointerHandler*>(it->second.handler.get())) {
        handler->OnDrag(DataFor(pointerId, it->second, position, delta));
    }
}

void EventSystem::Release(int pointerId, Vector2 position, bool canceled) {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end()) return;  // pressed before this event system existed
    it->second.released = true;
    // Held as a Ref rather than a plain pointer because OnPointerUp may destroy the control; the
    // checks below read it again.
    const Ref<Component> pressedHandler = it->second.handler;
    auto* handler = dynamic_cast<PointerHandler*>(pressedHandler.get());
    if (handler == nullptr) return;
    const PointerEventData data = DataFor(pointerId, it->second, position, Vector2{0.0f});
    handler->OnPointerUp(data);
    // A canceled touch gets its pointer up, so the control can let go, but no click.
    if (canceled) return;
    const std::vector<UIRaycastHit> hits = engine::RaycastAll(position);
    // The cast is done with a fresh hit test after OnPointerUp. Releasing over another graphic
    // still clicks if it leads to the same handler, such as a label on the same button.
    if (!hits.empty() && FindHandler(hits.front().object) == pressedHandler.get()) {
        // If the handler was destroyed and nothing under the pointer has one, both sides above are
        // null and compare equal; this check then prevents the click.
        if (auto* still = dynamic_cast<PointerHandler*>(pressedHandler.get())) {
            still->OnPointerClick(data);
        }
    }
}

bool EventSystem::IsPointerOverUI(int pointerId) const {
    if (pointerId == kMousePointerId) {
        // Tests the pointer's position now, whereas WasConsumedByUI reports where the press
        // landed.
        return input_.mousePresent() && !engine::RaycastAll(input_.mousePosition()).empty();
    }
    const std::optional<Touch> touch = input_.FindTouch(pointerId);
    return touch && !engine::RaycastAll(touch->screenPosition).empty();
}

bool EventSystem::WasConsumedByUI(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.consumed;
}

SceneObject* EventSystem::PressedObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    // Null when the pointer has no record, when its press hit no graphic, or when the pressed
    // object has since been destroyed.
    return it != pointers_.end() ? it->second.pressed.get() : nullptr;
}

}  // namespace engine
