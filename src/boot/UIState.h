#pragma once

#include "boot/GameState.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

// A state and the panel that belongs to it, as the scene author lists them.
struct UIState {
    GameState gameState = GameState::MainMenu;
    engine::Ref<engine::SceneObject> UIPanel;
};
