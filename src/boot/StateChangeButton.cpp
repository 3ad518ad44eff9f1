/*
 * Links a button's click to the state manager through a listener that tests its Ref first, so it
 * does nothing once this component is gone.
 */
#include "boot/StateChangeButton.h"

#include "platform/ui/Selectable.h"

void StateChangeButton::Start() {
    btn = GetComponent<engine::Button>();
    if (!btn) return;
    // A second Start drops the earlier listener, so one press still calls OnPress once.
    if (bound_ != 0) btn->onClick.RemoveListener(bound_);
    engine::Ref<StateChangeButton> self(this);
    bound_ = btn->onClick.AddListener(
        [self] {
            if (self) self->OnPress();
        },
        "StateChangeButton.OnPress");
}

void StateChangeButton::OnPress() {
    if (!manager) return;
    if (isBack) {
        manager->Back();
    } else {
        manager->ChangeGameState(targetGameState);
    }
}
