#pragma once
// Draws the UI of the loaded scenes with a UiPainter. Private to the renderer.
//
// How the UI model looks on screen:
//   Image   a filled rectangle in its colour. Its sprite name picks the shape: "" a plain
//           rectangle; "Circle" (or "Knob") a circle as wide as the smaller side; "Pill" fully
//           rounded ends; any other name a rounded rectangle. A control's own image (Button,
//           Toggle, Slider) is a rounded rectangle with a soft shadow, darker while pressed and
//           faded while not interactable. Filled images show only their fill amount. An
//           image with a picture shows the picture over its rect, tinted by its colour.
//   Text    DejaVu Sans at fontSize canvas units, wrapped at its rectangle's width; labels of
//           controls are bold.

#include <cstddef>
#include <optional>
#include <vector>

#include "platform/ui/EventSystem.h"

namespace engine {

class UiPainter;

// An image that paints every pixel of the frame in one opaque colour: a plain, unrounded image
// at full alpha over the whole frame (a menu's or a loading screen's backdrop). What is drawn
// before it, the 3D view included, cannot be seen, and the image itself is a clear to `color`.
struct FrameCover {
    std::size_t item = 0;  // index in the draw list
    Vector4 color;         // as painted, 0..1 per channel
};
// The last cover among `items` (CollectDrawList order) of a `width` x `height` frame, if any.
std::optional<FrameCover> LastFrameCover(const std::vector<UIDrawItem>& items, int width,
                                         int height);

// The translucent black curtains over the whole frame among `items` from `first` on: plain,
// unrounded black images over every pixel of the `width` x `height` frame at an alpha between 0
// and 1 (a cutscene's fade, the dim behind a panel). Blended over the frame, each would scale
// every pixel drawn before it by 1 minus its alpha as painted. The renderer paints that instead
// by dimming the light of the view and the colours of the items under a curtain, and leaves the
// curtain out: the frame is spared a blended pass over every pixel for each of them.
struct BlackCurtains {
    float underFirst = 1.0f;  // what the curtains leave of everything drawn before `first`
    // Per item from `first` on (empty without curtains): what the curtains after it leave of
    // its colours, and whether it is a curtain.
    std::vector<float> shown;
    std::vector<bool> curtain;
};
BlackCurtains FindBlackCurtains(const std::vector<UIDrawItem>& items, std::size_t first, int width,
                                int height);

// Draws `items` from `first` on (CollectDrawList order) into a frame `height` pixels high, each
// dimmed and the curtains left out as `curtains` (found from the same `first`) says.
void DrawUi(UiPainter& painter, const std::vector<UIDrawItem>& items, std::size_t first, int height,
            const BlackCurtains& curtains = {});

}  // namespace engine
