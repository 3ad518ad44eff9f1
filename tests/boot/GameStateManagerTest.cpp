/*
 * Checks how the state manager announces changes: which requests count as a change, in what order
 * the observers hear them, and what an exception from one of them leaves behind. Each test builds
 * its own manager, registers local observers by address, and compares what they noted with the
 * manager's current state.
 */
#include "boot/GameStateManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

struct Recorder : IStateObserver {
    std::vector<GameState> heard;
    void OnStateChanged(GameState newState) override { heard.push_back(newState); }
};

struct Failing : IStateObserver {
    void OnStateChanged(GameState) override { throw std::runtime_error("observer failed"); }
};

TEST(GameStateManager, ChangesAndBackNotifyOnlyRealChanges) {
    GameStateManager manager;
    Recorder r;
    manager.AddObserver(&r);

    manager.Back();  // both states are MainMenu right after creation
    EXPECT_TRUE(r.heard.empty());

    manager.ChangeGameState(GameState::Playing);
    manager.ChangeGameState(GameState::Playing);  // already current: no one hears, previous kept
    manager.Back();
    EXPECT_EQ(manager.CurrentGameState(), GameState::MainMenu);
    // The first Back made Playing the previous state, so a second one returns there: repeated
    // calls swap two states and do not walk down a longer history.
    manager.Back();
    EXPECT_EQ(manager.CurrentGameState(), GameState::Playing);
    EXPECT_EQ(r.heard, (std::vector<GameState>{GameState::Playing, GameState::MainMenu,
                                               GameState::Playing}));
}

TEST(GameStateManager, ObserversAreKeptOnceInRegistrationOrder) {
    GameStateManager manager;
    std::vector<int> order;
    struct Tagged : IStateObserver {
        std::vector<int>* order;
        int id;
        Tagged(std::vector<int>* o, int i) : order(o), id(i) {}
        void OnStateChanged(GameState) override { order->push_back(id); }
    } a(&order, 1), b(&order, 2);

    manager.AddObserver(&b);
    manager.AddObserver(&a);
    // The second registration of b adds nothing and does not move it, so the order stays 2, 1.
    manager.AddObserver(&b);
    manager.ChangeGameState(GameState::Settings);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));

    manager.RemoveObserver(&b);
    manager.RemoveObserver(&b);  // not there any more: nothing happens
    manager.ChangeGameState(GameState::Paused);
    // Only a is left to hear Paused, which adds a single 1 to the earlier 2, 1.
    EXPECT_EQ(order, (std::vector<int>{2, 1, 1}));
    manager.RemoveObserver(&a);
    EXPECT_TRUE(manager.Observers.empty());
}

TEST(GameStateManager, AFailingObserverStopsTheWalkAndReachesTheCaller) {
    GameStateManager manager;
    Recorder before, after;
    Failing failing;
    manager.AddObserver(&before);
    manager.AddObserver(&failing);
    manager.AddObserver(&after);

    // Observers are called in registration order and the exception ends the walk at the second, so
    // the third hears nothing. The state has to be set before the walk for the last check to hold.
    EXPECT_THROW(manager.ChangeGameState(GameState::Hint), std::runtime_error);
    EXPECT_EQ(before.heard, (std::vector<GameState>{GameState::Hint}));
    EXPECT_TRUE(after.heard.empty());
    EXPECT_EQ(manager.CurrentGameState(), GameState::Hint);  // the change itself happened
}

}  // namespace
