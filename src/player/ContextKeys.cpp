#include "player/ContextKeys.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"

using namespace engine;

void ContextKeys::Update() {
    const Input* in = Input::Current();
    // Nothing acts on the world while time stands still (a pause, a panel that holds the game).
    if (in == nullptr || Time::timeScale() == 0.0f) return;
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
