#include "platform/render/UiDraw.h"

#include <algorithm>

#include "platform/core/SceneObject.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace engine {

namespace {

Vector4 ToVector(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}

Vector2 AlignmentOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::UpperLeft:
            return {0.0f, 0.0f};
        case TextAlignment::UpperCenter:
            return {0.5f, 0.0f};
        case TextAlignment::UpperRight:
            return {1.0f, 0.0f};
        case TextAlignment::MiddleLeft:
            return {0.0f, 0.5f};
        case TextAlignment::MiddleCenter:
            return {0.5f, 0.5f};
        case TextAlignment::MiddleRight:
            return {1.0f, 0.5f};
        case TextAlignment::LowerLeft:
            return {0.0f, 1.0f};
        case TextAlignment::LowerCenter:
            return {0.5f, 1.0f};
        case TextAlignment::LowerRight:
            return {1.0f, 1.0f};
    }
    return {0.0f, 0.0f};
}

// Pressed controls darken; controls that cannot be used fade towards grey.
Vector4 StateColor(const UIDrawItem& item) {
    Vector4 c = ToVector(item.color);
    if (item.disabled) {
        const float grey = (c.r + c.g + c.b) / 3.0f;
        c = {Lerp(c.r, grey, 0.6f), Lerp(c.g, grey, 0.6f), Lerp(c.b, grey, 0.6f), c.a * 0.55f};
    } else if (item.pressed) {
        c = {c.r * 0.78f, c.g * 0.78f, c.b * 0.78f, c.a};
    }
    return c;
}

void DrawImage(UiPainter& p, const UIDrawItem& item, Vector2 min, Vector2 max) {
    const Image& image = *item.image;
    const Vector2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const bool control = image.sceneObject().GetComponent<Selectable>() != nullptr;
    const Vector4 color = StateColor(item);
    const std::string& sprite = image.sprite;
    if (sprite == "Circle" || sprite == "Knob") {
        p.Circle((min + max) * 0.5f, std::min(size.x, size.y) * 0.5f, color);
        return;
    }
    float rounding = 0.0f;
    if (sprite == "Pill") {
        rounding = std::min(size.x, size.y) * 0.5f;
    } else if (!sprite.empty() || control) {
        rounding = std::min(std::min(size.x, size.y) * 0.3f, 16.0f * item.pixelsPerUnit);
    }
    if (image.type == ImageType::Filled) {
        p.FilledRect(min, max, color, image.fillMethod, image.fillAmount(), rounding);
        return;
    }
    if (control && !item.pressed && !item.disabled) {
        // A soft drop shadow lifts the control off the screen; pressing it flattens it.
        const Vector2 drop{0.0f, 3.0f * item.pixelsPerUnit};
        p.Rect(min + drop, max + drop, {0.0f, 0.0f, 0.0f, 0.18f * color.a}, rounding);
    }
    p.Rect(min, max, color, rounding);
}

void DrawText(UiPainter& p, const UIDrawItem& item, Vector2 min, Vector2 max) {
    const Text& text = *item.text;
    const float size = static_cast<float>(text.fontSize) * item.pixelsPerUnit;
    if (text.text.empty() || size < 1.0f) return;
    const bool label = text.sceneObject().GetComponentInParent<Selectable>() != nullptr;
    Vector4 color = ToVector(item.color);
    if (item.disabled) color.a *= 0.55f;
    p.Text(min, max, text.text, size, color, AlignmentOf(text.alignment), label);
}

}  // namespace

void DrawUi(UiPainter& painter, int /*width*/, int height) {
    const float h = static_cast<float>(height);
    for (const UIDrawItem& item : CollectDrawList()) {
        // The UI model counts y up from the bottom; the painter counts down from the top.
        const Vector2 min{item.rect.min.x, h - item.rect.max.y};
        const Vector2 max{item.rect.max.x, h - item.rect.min.y};
        if (item.image != nullptr) {
            DrawImage(painter, item, min, max);
        } else if (item.text != nullptr) {
            DrawText(painter, item, min, max);
        }
    }
}

}  // namespace engine
