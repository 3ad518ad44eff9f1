/*
 * Each late update asks the hand whether its aim can be used, then sets the dot's colour and the
 * size of both images from the answer.
 */
#include "player/Crosshair.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/CatHand.h"

using namespace engine;

namespace {

void Resize(Image* image, float size) {
    if (image == nullptr) return;
    if (auto* rect = image->GetComponent<RectTransform>()) rect->sizeDelta = Vector2(size);
}

}  // namespace

void Crosshair::LateUpdate() {
    ready_ = CatHand::Instance && CatHand::Instance->CanUseAim();
    const float size = ready_ ? readySize : idleSize;
    if (dot) dot->color = ready_ ? readyColour : idleColour;
    Resize(dot.get(), size);
    // The ring is 6 units larger than the dot: 18 against 12 when idle, 28 against 22 when ready.
    Resize(ring.get(), size + 6.0f);
}
