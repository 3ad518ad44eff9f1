#pragma once
// The desktop's controls: which key and gamepad button stand for each of the game's
// actions, for the UI to show as labels, and KeyShortcut, which lets a key or a gamepad
// button press an on-screen Button.
//
// Keyboard and mouse: W A S D or the arrows move, the mouse looks while its right button is
// held (the pointer is captured meanwhile; Tab keeps it captured, Esc lets go), Space jumps,
// Shift sprints, E picks up, F opens doors, R tears, H hides, M meows. A gamepad moves with its
// left stick, looks with its right stick, and presses the context buttons with its face
// buttons and shoulders.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/input/Input.h"

namespace engine {

class Button;
class Text;

struct ControlBinding {
    const char* action;  // "Move", "Look", "Jump", "Sprint", "PickUp", "Door", "Tear", "Hide",
                         // "Meow"
    std::optional<Key> key;
    std::optional<GamepadButton> gamepadButton;
    const char* keyLabel;      // what a label on screen shows for the keyboard: "E"
    const char* gamepadLabel;  // and for a gamepad: "X"
};

const std::vector<ControlBinding>& DesktopBindings();
// The binding of `action`, or null for an action that has none.
const ControlBinding* FindBinding(std::string_view action);

// On a Button: the key or gamepad button of `action` clicks it (when it can be used). With a
// `label`, that text shows the key while the keyboard and mouse are in use, and is emptied
// while playing by touch.
class KeyShortcut final : public Behaviour {
public:
    std::string action;  // a name from DesktopBindings()
    Ref<Text> label;     // optional

    void Awake() override;
    void Update() override;
};

}  // namespace engine
