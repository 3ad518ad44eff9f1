#pragma once
// The interface states the game-state observer moves between.

#include <cstdint>

enum class GameState : std::int32_t {
    MainMenu = 0,
    Playing = 1,
    Paused = 2,
    Hint = 3,
    Task = 4,
    Building = 5,
    Floors = 6,
    Settings = 7,
};
