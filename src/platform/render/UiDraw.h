#pragma once
// Draws the UI of the loaded scenes with a UiPainter. Private to the renderer.

namespace engine {

class UiPainter;

// Every active canvas of the loaded scenes, in draw order, into a `width` x `height` frame.
void DrawUi(UiPainter& painter, int width, int height);

}  // namespace engine
