#pragma once
// Holds the current and previous interface state and tells registered observers about each
// change. A plain class: whoever owns it decides its lifetime, and observers must stay alive
// while registered (or be removed first).

#include <vector>

#include "boot/GameState.h"
#include "boot/IStateObserver.h"

class GameStateManager {
public:
    // Registered observers in registration order, each at most once.
    std::vector<IStateObserver*> Observers;

    void AddObserver(IStateObserver* observer);
    void RemoveObserver(IStateObserver* observer);
    // No change (and no notification) when `gameState` is already current.
    void ChangeGameState(GameState gameState);
    // Swaps current and previous; nothing happens while they are equal.
    void Back();
    GameState CurrentGameState() const { return currentGameState; }

private:
    // Walks the list directly: an observer must not add or remove observers from its
    // OnStateChanged, and a failure in one stops the walk and reaches the caller.
    void NotifyObservers();

    GameState currentGameState = GameState::MainMenu;
    GameState previousGameState = GameState::MainMenu;
};
