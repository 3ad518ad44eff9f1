#pragma once
// Keyboard and gamepad presses for the on-screen context buttons: a key works like a tap on
// its button while the button is shown and game time runs.

#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/input/Input.h"

namespace engine {
class Button;
}

class ContextKeys : public engine::Behaviour {
public:
    struct Binding {
        engine::Key key;
        engine::GamepadButton pad;
        engine::Ref<engine::Button> button;
    };
    std::vector<Binding> bindings;

    void Update() override;
};
