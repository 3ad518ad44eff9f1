#pragma once
// The UI's pointer casts, its draw list, and the event system that routes touches and the
// left mouse button to the controls.
//
// Routing runs inside the input phase (phase 2), after the finger-down and finger-up
// callbacks of the frame: a press goes to the nearest pointer handler at or above the
// topmost graphic under it (pointer down), its moves to the same handler (drag), and its
// release there (pointer up, then click when released over the same handler). A press
// that lands on any UI graphic is recorded as consumed, so the 3D view and the world tap
// can leave it alone; the record stays readable until the frame after the release.

#include <map>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace engine {

class Image;
class Text;

struct UIRaycastHit {
    SceneObject* object = nullptr;  // the graphic's object; valid until this frame's removals
    Graphic* graphic = nullptr;
    int sortOrder = 0;  // of its canvas
};

// Every raycast-target graphic under `screenPoint` (pixels, origin bottom-left), topmost
// first: canvases by descending sort order, within a canvas later in the hierarchy first.
// Only active, enabled graphics whose subtree blocks raycasts are hit.
std::vector<UIRaycastHit> RaycastAll(Vector2 screenPoint);

// One graphic to draw, in the order to draw it (back to front).
struct UIDrawItem {
    const Graphic* graphic = nullptr;
    const Image* image = nullptr;  // set for images
    const Text* text = nullptr;    // set for texts
    const Canvas* canvas = nullptr;
    Rect rect;    // screen pixels, origin bottom-left
    Color color;  // the graphic's colour with the groups' alpha applied
    float groupAlpha = 1.0f;
    float pixelsPerUnit = 1.0f;  // screen pixels per unit (scales font sizes)
    bool pressed = false;        // the control it belongs to is held down
    bool disabled = false;       // the control it belongs to is not interactable
};
std::vector<UIDrawItem> CollectDrawList();

class EventSystem final : public EngineService, public PointerRouter {
public:
    static constexpr int kMousePointerId = -1;

    explicit EventSystem(Input& input);
    ~EventSystem() override;
    EventSystem(const EventSystem&) = delete;
    EventSystem& operator=(const EventSystem&) = delete;

    // The running engine's event system, or nullptr.
    static EventSystem* Current();

    void RoutePointers(Input& input) override;

    // The pointer (a finger id or kMousePointerId) is over a UI graphic now.
    bool IsPointerOverUI(int pointerId) const;
    // The current or last press of this pointer landed on a UI graphic.
    bool WasConsumedByUI(int pointerId) const;
    // The topmost graphic's object at the current or last press of this pointer, or nullptr.
    SceneObject* PressedObject(int pointerId) const;

    // Canvases join when they are created (Awake); those made before the event system are
    // found when it starts. Destroyed ones drop out by themselves.
    void RegisterCanvas(Canvas& canvas);
    // Every registered canvas that is still alive, in registration order.
    std::vector<Canvas*> canvases();

private:
    struct PointerState {
        Ref<SceneObject> pressed;
        Ref<Component> handler;
        Vector2 pressPosition{0.0f};
        bool consumed = false;
        bool released = false;
    };

    void Press(int pointerId, Vector2 position);
    void Drag(int pointerId, Vector2 position, Vector2 delta);
    void Release(int pointerId, Vector2 position, bool canceled);
    PointerEventData DataFor(int pointerId, const PointerState& state, Vector2 position,
                             Vector2 delta) const;

    Input& input_;
    std::map<int, PointerState> pointers_;
    std::vector<Ref<Canvas>> canvases_;
};

}  // namespace engine
