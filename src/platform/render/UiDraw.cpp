#include "platform/render/UiDraw.h"

#include <algorithm>
#include <cmath>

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

// The painter's corners: the model counts y up from the bottom, the painter down from the top.
struct PaintRect {
    Vector2 min;
    Vector2 max;
};
PaintRect ToPainter(const UIDrawItem& item, float height) {
    return {{item.rect.min.x, height - item.rect.max.y},
            {item.rect.max.x, height - item.rect.min.y}};
}

bool IsControl(const Image& image) {
    return image.sceneObject().GetComponent<Selectable>() != nullptr;
}

bool IsRound(const Image& image) {
    return image.sprite == "Circle" || image.sprite == "Knob";
}

float RoundingOf(const UIDrawItem& item, Vector2 size, bool control) {
    const std::string& sprite = item.image->sprite;
    if (sprite == "Pill") return std::min(size.x, size.y) * 0.5f;
    if (!sprite.empty() || control) {
        return std::min(std::min(size.x, size.y) * 0.3f, 16.0f * item.pixelsPerUnit);
    }
    return 0.0f;
}

void DrawImage(UiPainter& p, const UIDrawItem& item, Vector2 min, Vector2 max) {
    const Image& image = *item.image;
    const Vector2 size = max - min;
    if (size.x <= 0.0f || size.y <= 0.0f) return;
    const bool control = IsControl(image);
    const Vector4 color = StateColor(item);
    if (IsRound(image)) {
        p.Circle((min + max) * 0.5f, std::min(size.x, size.y) * 0.5f, color);
        return;
    }
    const float rounding = RoundingOf(item, size, control);
    if (!image.picture.empty()) {
        p.Picture(min, max, image.picture, color, rounding);
        return;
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

// The colour of `item` (as painted, by its alpha) when it paints every pixel of a `w` x `h`
// frame in one colour: a plain rectangle over the whole frame, with no soft fringe, picture or
// part fill.
std::optional<Vector4> FullFrameColor(const UIDrawItem& item, float w, float h) {
    if (item.image == nullptr) return std::nullopt;
    const Image& image = *item.image;
    const PaintRect r = ToPainter(item, h);
    if (r.min.x > 0.0f || r.min.y > 0.0f || r.max.x < w || r.max.y < h) return std::nullopt;
    // Only a plain rectangle is painted edge to edge with no soft fringe; controls get a
    // shadow, rounded corners and state colours, so they never count.
    const bool control = IsControl(image);
    if (control || IsRound(image) || RoundingOf(item, r.max - r.min, control) > 0.0f) {
        return std::nullopt;
    }
    if (!image.picture.empty()) return std::nullopt;  // a picture may hold clear pixels
    if (image.type == ImageType::Filled && image.fillAmount() < 1.0f) return std::nullopt;
    return StateColor(item);
}

// `v` in the 8 bits per channel the painter paints with.
int EightBit(float v) {
    return static_cast<int>(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

std::optional<FrameCover> LastFrameCover(const std::vector<UIDrawItem>& items, int width,
                                         int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    for (std::size_t i = items.size(); i-- > 0;) {
        const std::optional<Vector4> color = FullFrameColor(items[i], w, h);
        if (color && color->a >= 1.0f) return FrameCover{i, *color};
    }
    return std::nullopt;
}

BlackCurtains FindBlackCurtains(const std::vector<UIDrawItem>& items, std::size_t first, int width,
                                int height) {
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    BlackCurtains found;
    // From the top down: each item is dimmed by every curtain drawn after it.
    float shown = 1.0f;
    for (std::size_t i = items.size(); i-- > first;) {
        const std::optional<Vector4> color = FullFrameColor(items[i], w, h);
        const int alpha = color ? EightBit(color->a) : 0;
        const bool curtain = color && EightBit(color->r) == 0 && EightBit(color->g) == 0 &&
                             EightBit(color->b) == 0 && alpha > 0 && alpha < 255;
        if (curtain && found.shown.empty()) {
            found.shown.assign(items.size() - first, 1.0f);
            found.curtain.assign(items.size() - first, false);
        }
        if (!found.shown.empty()) {
            found.shown[i - first] = shown;
            found.curtain[i - first] = curtain;
        }
        if (curtain) shown *= 1.0f - static_cast<float>(alpha) / 255.0f;
    }
    found.underFirst = shown;
    return found;
}

void DrawUi(UiPainter& painter, const std::vector<UIDrawItem>& items, std::size_t first, int height,
            const BlackCurtains& curtains) {
    const auto h = static_cast<float>(height);
    const bool dimming = !curtains.shown.empty();
    for (std::size_t i = first; i < items.size(); ++i) {
        if (dimming) {
            if (curtains.curtain[i - first]) continue;
            painter.shade = curtains.shown[i - first];
        }
        const UIDrawItem& item = items[i];
        const PaintRect r = ToPainter(item, h);
        if (item.image != nullptr) {
            DrawImage(painter, item, r.min, r.max);
        } else if (item.text != nullptr) {
            DrawText(painter, item, r.min, r.max);
        }
    }
    painter.shade = 1.0f;
}

}  // namespace engine
