#pragma once
// Draws the UI of the loaded scenes with a UiPainter. Private to the renderer.
//
// How the UI model looks on screen:
//   Image   a filled rectangle in its colour. Its sprite name picks the shape: "" a plain
//           rectangle; "Circle" (or "Knob") a circle as wide as the smaller side; "Pill" fully
//           rounded ends; any other name a rounded rectangle. A control's own image (Button,
//           Toggle, Slider) is a rounded rectangle with a soft shadow, darker while pressed and
//           faded while not interactable. Filled images show only their fill amount.
//   Text    DejaVu Sans at fontSize canvas units, wrapped at its rectangle's width; labels of
//           controls are bold.

namespace engine {

class UiPainter;

// Every active canvas of the loaded scenes, in draw order, into a `width` x `height` frame.
void DrawUi(UiPainter& painter, int width, int height);

}  // namespace engine
