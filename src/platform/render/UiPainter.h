#pragma once
// UiPainter: 2D drawing for the UI, in framebuffer pixels with the origin at the top-left
// and y going down. Shapes are queued and drawn after the 3D scene, in call order (later
// calls on top). `alpha` multiplies every colour's alpha (canvas-group opacity), `shade` its
// red, green and blue.

#include <memory>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"  // FillMethod

namespace engine {

class UiPainter {
public:
    struct Backend;  // the drawing library behind it
    explicit UiPainter(Backend& backend);

    float alpha = 1.0f;
    // Multiplies every colour's red, green and blue: what translucent black curtains painted
    // later would leave of it (see BlackCurtains).
    float shade = 1.0f;

    void Rect(Vector2 min, Vector2 max, Vector4 color, float rounding = 0.0f);
    void RectOutline(Vector2 min, Vector2 max, Vector4 color, float rounding = 0.0f,
                     float thickness = 2.0f);
    // Only `amount` (0..1) of the rectangle, growing from the left (Horizontal), the bottom
    // (Vertical) or clockwise from the top (Radial360).
    void FilledRect(Vector2 min, Vector2 max, Vector4 color, FillMethod method, float amount,
                    float rounding = 0.0f);
    void Circle(Vector2 centre, float radius, Vector4 color);
    // The picture `file` (see Picture.h) stretched over the rectangle, multiplied by `tint`.
    // A picture that cannot be read is drawn as nothing (its failure is logged once).
    void Picture(Vector2 min, Vector2 max, std::string_view file, Vector4 tint,
                 float rounding = 0.0f);
    // Text inside [min, max], wrapped at its width, aligned by `align` (0 left/top,
    // 0.5 centre, 1 right/bottom on each axis). `size` is the line height in pixels.
    void Text(Vector2 min, Vector2 max, std::string_view text, float size, Vector4 color,
              Vector2 align = {0.5f, 0.5f}, bool bold = false);
    // Width and height of `text` at `size` with no wrapping.
    Vector2 MeasureText(std::string_view text, float size, bool bold = false) const;

    void PushClip(Vector2 min, Vector2 max);
    void PopClip();

private:
    Backend& backend_;
};

}  // namespace engine
