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

// What share of the view shows through a fade to black: when the first of `items` is a
// translucent black curtain over the whole `width` x `height` frame (a plain, unrounded image
// over every pixel, drawn before anything else of the interface; a cutscene's fade), 1 minus
// its alpha as painted. Blended over the frame it would scale every pixel of the view by that
// share, which the view does instead by dimming its light as it is drawn: the frame is spared a
// blended pass over every pixel. nullopt for any other first item.
std::optional<float> ViewShownThroughFade(const std::vector<UIDrawItem>& items, int width,
                                          int height);

// Draws `items` from `first` on (CollectDrawList order) into a frame `height` pixels high.
void DrawUi(UiPainter& painter, const std::vector<UIDrawItem>& items, std::size_t first,
            int height);

}  // namespace engine
