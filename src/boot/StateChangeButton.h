#pragma once
// A button that drives a GameStateManager: a press goes back to the previous state when
// `isBack` is set, and to `targetGameState` otherwise.

#include <memory>

#include "boot/GameState.h"
#include "boot/GameStateManager.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/UIEvent.h"

namespace engine {
class Button;
}

class StateChangeButton : public engine::Behaviour {
public:
    bool isBack = false;
    GameState targetGameState = GameState::MainMenu;
    // The manager the button drives, shared with whoever else uses it; none: a press does
    // nothing.
    std::shared_ptr<GameStateManager> manager;

    // Binds the press to this object's button, exactly once.
    void Start() override;
    void OnPress();

private:
    engine::Ref<engine::Button> btn;
    engine::ListenerToken bound_ = 0;
};
