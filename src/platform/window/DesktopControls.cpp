/*
 * Ties action names to keys and gamepad buttons, and lets either click an on-screen Button. Each
 * frame KeyShortcut looks its action up, refreshes its label, then invokes onClick directly, with
 * no pointer event involved. An action without a binding is warned about in Awake and does nothing
 * in Update.
 */
#include "platform/window/DesktopControls.h"

#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace engine {

const std::vector<ControlBinding>& DesktopBindings() {
    // Built on the first call and kept until the program ends, so the pointers FindBinding returns
    // stay valid.
    static const std::vector<ControlBinding> bindings = {
        {"Move", std::nullopt, std::nullopt, "WASD", "L"},
        {"Look", std::nullopt, std::nullopt, "Mouse", "R"},
        {"Jump", Key::Space, GamepadButton::South, "Space", "A"},
        {"Sprint", Key::LeftShift, GamepadButton::LeftStickPress, "Shift", "L3"},
        {"PickUp", Key::E, GamepadButton::West, "E", "X"},
        {"Door", Key::F, GamepadButton::North, "F", "Y"},
        {"Tear", Key::R, GamepadButton::East, "R", "B"},
        {"Hide", Key::H, GamepadButton::RightShoulder, "H", "RB"},
        {"Meow", Key::M, GamepadButton::LeftShoulder, "M", "LB"},
    };
    return bindings;
}

const ControlBinding* FindBinding(std::string_view action) {
    for (const ControlBinding& b : DesktopBindings()) {
        // Compares the characters, case included, not the addresses.
        if (action == b.action) return &b;
    }
    return nullptr;
}

void KeyShortcut::Awake() {
    if (FindBinding(action) == nullptr) {
        Log::Warning("KeyShortcut on '" + sceneObject().name() + "': no control is called '" +
                     action + "'");
    }
}

void KeyShortcut::Update() {
    const Input* input = Input::Current();
    const ControlBinding* binding = FindBinding(action);
    if (input == nullptr || binding == nullptr) return;
    if (label) {
        const bool keyboard = input->controlScheme() == ControlScheme::KeyboardMouse;
        // The keyboard scheme wins even with a gamepad plugged in.
        label->text = input->gamepadConnected() && !keyboard ? binding->gamepadLabel
                      : keyboard                             ? binding->keyLabel
                                                             : "";
    }
    // Move and Look have neither key nor button, so they never count as pressed here.
    const bool pressed =
        (binding->key && input->GetKeyDown(*binding->key)) ||
        (binding->gamepadButton && input->gamepadButton(*binding->gamepadButton).pressedThisFrame);
    if (!pressed) return;
    // Invoking onClick skips the check in Button::OnPointerClick, so it is made here.
    if (auto* button = GetComponent<Button>(); button != nullptr && button->IsInteractable()) {
        button->onClick.Invoke();
    }
}

}  // namespace engine
