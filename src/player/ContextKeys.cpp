#include "player/ContextKeys.h"

#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

using namespace engine;

void ContextKeys::Update() {
    const Input* in = Input::Current();
    if (in == nullptr) return;
    for (const Binding& b : bindings) {
        if (!b.button || !b.button->sceneObject().activeInHierarchy() ||
            !b.button->IsInteractable())
            continue;
        const bool pad = in->gamepadConnected() && in->gamepadButton(b.pad).pressedThisFrame;
        if (in->GetKeyDown(b.key) || pad) {
            // One button per press: a hide button shows its come-out button at once.
            b.button->onClick.Invoke();
            return;
        }
    }
}
