#include "platform/render/UiDraw.h"

#include "platform/render/UiPainter.h"

namespace engine {

void DrawUi(UiPainter& /*painter*/, int /*width*/, int /*height*/) {}

}  // namespace engine
