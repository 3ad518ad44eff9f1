#pragma once
// Canvas: the root of a screen-space UI tree, drawn over the 3D view. Canvases draw in
// ascending sort order (equal orders in creation order); within one, children draw after
// their parent and later siblings over earlier ones. A Canvas below another canvas is part
// of the outer tree.
//
// CanvasGroup: alpha, interactability and raycast blocking for a subtree; each is combined
// with the groups above it (alphas multiply, the flags must all be on).

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/ui/UIPart.h"

namespace engine {

class SceneObject;

enum class CanvasScaleMode {
    ConstantPixelSize,    // units are pixels times scaleFactor
    ScaleWithScreenSize,  // units follow a reference resolution
};

class Canvas final : public Behaviour, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Canvas; }
    // Registers with the event system, which keeps the list of canvases to walk.
    void Awake() override;

    int sortOrder = 0;
    CanvasScaleMode scaleMode = CanvasScaleMode::ConstantPixelSize;
    float scaleFactor = 1.0f;                     // ConstantPixelSize: pixels per unit
    Vector2 referenceResolution{800.0f, 600.0f};  // ScaleWithScreenSize: the authored size
    float matchWidthOrHeight = 0.0f;              // 0 follows the width, 1 the height

    // Pixels per canvas unit on a screen of `screenSize` pixels (never zero or negative).
    float ScaleFactorFor(Vector2 screenSize) const;
    // Pixels per canvas unit on the current screen (its safe area: see ScreenSize).
    float currentScaleFactor() const;
    // The canvas's size in its units on the current screen's safe area.
    Vector2 size() const;
    // True when no Canvas sits above this one.
    bool isRootCanvas() const;
};

class CanvasGroup final : public Component, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Group; }

    float alpha = 1.0f;          // 0..1, multiplies the subtree's colours
    bool interactable = true;    // off: controls in the subtree ignore presses
    bool blocksRaycasts = true;  // off: presses pass through the subtree's graphics
};

// The combined effect of every CanvasGroup on `object` and above it.
struct GroupState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};
GroupState GroupStateOf(const SceneObject& object);
GroupState Combine(const GroupState& outer, const CanvasGroup& group);

}  // namespace engine
