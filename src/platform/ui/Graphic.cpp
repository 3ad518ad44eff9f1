#include "platform/ui/Graphic.h"

#include "platform/core/Math.h"

namespace engine {

void Image::SetFillAmount(float amount) {
    // NaN would poison every draw; it reads as empty.
    fillAmount_ = amount == amount ? Clamp01(amount) : 0.0f;
}

}  // namespace engine
