/*
 * Works out how many pixels one canvas unit covers, the canvas size that follows from it, and the
 * combined state of nested groups. The current size and scale both start from the safe area rather
 * than the full screen. Awake registers the canvas with the event system if one is running.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"

namespace engine {

namespace {
// Floor for the scale factor, because size() divides by it.
constexpr float kSmallestScale = 1e-4f;
}  // namespace

void Canvas::Awake() {
    if (EventSystem* events = EventSystem::Current()) events->RegisterCanvas(*this);
}

float Canvas::ScaleFactorFor(Vector2 screenSize) const {
    if (scaleMode == CanvasScaleMode::ConstantPixelSize) {
        return std::max(scaleFactor, kSmallestScale);
    }
    // Without a usable ratio the logarithms below would be undefined, so the scale falls back to
    // 1.
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || screenSize.x <= 0.0f ||
        screenSize.y <= 0.0f) {
        return 1.0f;
    }
    // Blend the width and height ratios in log space, so that halfway between a 2x and a
    // 0.5x ratio is 1x.
    const float logWidth = std::log2(screenSize.x / referenceResolution.x);
    const float logHeight = std::log2(screenSize.y / referenceResolution.y);
    // For an 800x600 reference on 1600x300 the logs are 1 and -1: a match of 0 gives scale 2, 0.5
    // gives 1, and 1 gives 0.5.
    const float blended = logWidth + (logHeight - logWidth) * Clamp01(matchWidthOrHeight);
    return std::max(std::exp2(blended), kSmallestScale);
}

namespace {
// The part of the screen a root canvas fills, in pixels.
Vector2 SafeSize() {
    return Vector2{static_cast<float>(ScreenSize::width()),
                   ScreenSize::safeTop() - ScreenSize::safeBottom()};
}
}  // namespace

float Canvas::currentScaleFactor() const {
    return ScaleFactorFor(SafeSize());
}

Vector2 Canvas::size() const {
    return SafeSize() / currentScaleFactor();
}

bool Canvas::isRootCanvas() const {
    for (const SceneObject* o = sceneObject().parent(); o != nullptr; o = o->parent()) {
        if (o->GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

GroupState Combine(const GroupState& outer, const CanvasGroup& group) {
    // Only the group's own alpha is clamped, so a value of 3 counts as 1 and cannot undo the
    // fading of an outer group.
    return {outer.alpha * Clamp01(group.alpha), outer.interactable && group.interactable,
            outer.blocksRaycasts && group.blocksRaycasts};
}

GroupState GroupStateOf(const SceneObject& object) {
    GroupState state;
    for (const SceneObject* o = &object; o != nullptr; o = o->parent()) {
        for (const CanvasGroup* g : o->GetComponents<CanvasGroup>()) state = Combine(state, *g);
    }
    return state;
}

}  // namespace engine
