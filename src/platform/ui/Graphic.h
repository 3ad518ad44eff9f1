#pragma once
// Graphics of the UI: Image (a coloured, optionally filled rectangle) and Text (a label).
// Only active, enabled graphics with raycastTarget set are hit by pointer casts.

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/UIPart.h"

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    friend bool operator==(const Color&, const Color&) = default;
};

class Image;
class Text;

class Graphic : public Behaviour, public UIPart {
public:
    UIPartKind uiPartKind() const override { return UIPartKind::Graphic; }
    virtual const Image* AsImage() const { return nullptr; }
    virtual const Text* AsText() const { return nullptr; }

    Color color;                // default opaque white
    bool raycastTarget = true;  // off: pointer casts pass through this graphic
};

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image final : public Graphic {
public:
    const Image* AsImage() const override { return this; }

    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    std::string sprite;  // name of the picture drawn in the rect; empty: a plain rectangle
    // A PNG under the assets' "pictures" folder drawn over the whole rect, tinted by the
    // colour, its corners rounded as the sprite's; empty: none.
    std::string picture;
    // A backdrop that meets the edge of its canvas's safe area is drawn on to the screen's
    // edge, so a banner's strip shows the backdrop beside the ad rather than the scene
    // behind. Only the drawing reaches out: presses and the children's layout stay inside.
    bool fillsBannerStrips = false;

    float fillAmount() const { return fillAmount_; }  // 0..1, default 1
    void SetFillAmount(float amount);

private:
    float fillAmount_ = 1.0f;
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text final : public Graphic {
public:
    const Text* AsText() const override { return this; }
    Text() { color = Color{0.196f, 0.196f, 0.196f, 1.0f}; }  // dark grey, as labels start

    std::string text;
    int fontSize = 14;  // canvas units
    TextAlignment alignment = TextAlignment::UpperLeft;
};

}  // namespace engine
