/*
 * Keeps one step of state history and notifies observers after each change.
 */
#include "boot/GameStateManager.h"

#include <algorithm>

void GameStateManager::AddObserver(IStateObserver* observer) {
    if (observer == nullptr) return;
    if (std::find(Observers.begin(), Observers.end(), observer) == Observers.end()) {
        Observers.push_back(observer);
    }
}

void GameStateManager::RemoveObserver(IStateObserver* observer) {
    // An unregistered pointer is ignored.
    auto it = std::find(Observers.begin(), Observers.end(), observer);
    if (it != Observers.end()) Observers.erase(it);
}

void GameStateManager::ChangeGameState(GameState gameState) {
    if (gameState == currentGameState) return;
    previousGameState = currentGameState;
    currentGameState = gameState;
    // Both fields are already updated, so observers that query the manager see the new state.
    NotifyObservers();
}

void GameStateManager::Back() {
    if (previousGameState == currentGameState) return;
    // Swapping makes a second Back undo the first: Playing, MainMenu, Playing.
    std::swap(previousGameState, currentGameState);
    NotifyObservers();
}

void GameStateManager::NotifyObservers() {
    for (IStateObserver* observer : Observers) observer->OnStateChanged(currentGameState);
}
