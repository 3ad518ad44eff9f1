#pragma once
// The menu's two mode options, one shown at a time and chosen with a left and a right arrow
// (the arrows select, they do not cycle), and the menu's pause panel.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class MainMenuUIController : public engine::Behaviour {
public:
    engine::Ref<engine::Button> leftButton, rightButton;  // choose option 1 and option 2
    engine::Ref<engine::Button> firstPlayButton, secondPlayButton;
    engine::Ref<engine::Text> firstCaption, secondCaption;  // the options' captions
    engine::Ref<engine::SceneObject> PausePanel;
    bool isSecondActive = false;  // option 2 is shown

    // Binds the arrows and shows option 1.
    void Start() override;
    // Selecting the option already shown is silent.
    void ActivateFirstOption();
    void ActivateSecondOption();
    void PauseOn();
    void PauseOff();

private:
    void ShowOption(bool second);
};
