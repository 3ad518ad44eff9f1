/*
 * Drives two state buttons with injected touches, so that a press travels the whole way from the
 * input service through the event system and the UI button to the shared state manager. A recorder
 * registered with that manager notes each announced change. The fixture lays the buttons side by
 * side, one asking for Settings and one going back, and a tap is told apart by its x position.
 */
#include "boot/StateChangeButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Harness.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

struct Recorder : IStateObserver {
    std::vector<GameState> heard;
    void OnStateChanged(GameState newState) override { heard.push_back(newState); }
};

// Two buttons side by side on a screen-sized canvas: "Settings" and "Back".
class StateButtons : public ::testing::Test {
protected:
    testing_support::Harness h;
    // The order of these members matters: the harness owns the engine that holds both services,
    // and the event system is built on the input service.
    engine::Input& input = h.engine().AddService<engine::Input>();
    engine::EventSystem& events = h.engine().AddService<engine::EventSystem>(input);
    std::shared_ptr<GameStateManager> manager = std::make_shared<GameStateManager>();
    Recorder recorder;
    StateChangeButton* settings = nullptr;
    StateChangeButton* back = nullptr;

    StateChangeButton& MakeButton(engine::SceneObject& canvas, const char* name, float x) {
        engine::SceneObject& o = h.scene().CreateObject(name, &canvas.transform());
        auto& rect = o.AddComponent<engine::RectTransform>();
        rect.AnchorAt({0.0f, 0.0f});
        rect.anchoredPosition = {x, 100.0f};
        rect.sizeDelta = {200.0f, 100.0f};
        o.AddComponent<engine::Image>();
        o.AddComponent<engine::Button>();
        auto& button = o.AddComponent<StateChangeButton>();
        // The button shares ownership of the manager with the fixture, so one button can drop it
        // without ending it for the others.
        button.manager = manager;
        return button;
    }

    void SetUp() override {
        manager->AddObserver(&recorder);
        h.Build([&](engine::Scene& s) {
            engine::SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<engine::RectTransform>();
            canvas.AddComponent<engine::Canvas>();
            settings = &MakeButton(canvas, "Settings", 100.0f);
            settings->targetGameState = GameState::Settings;
            back = &MakeButton(canvas, "Back", 500.0f);
            back->isBack = true;
        });
        h.Step();
    }

    // Takes the button's anchoredPosition.x and touches half its size further on: for Back 500 +
    // 200 / 2 = 600 and 100 + 100 / 2 = 150. Began and Ended each get a frame of their own, so the
    // event system sees a press and then a release.
    void Tap(float x) {
        input.InjectTouch(1, engine::TouchPhase::Began, {x + 100.0f, 150.0f});
        h.Step();
        input.InjectTouch(1, engine::TouchPhase::Ended, {x + 100.0f, 150.0f});
        h.Step();
    }
};

TEST_F(StateButtons, PressesChangeOrGoBackOncePerPress) {
    Tap(100.0f);
    Tap(100.0f);  // already the current state: nobody hears it
    EXPECT_EQ(manager->CurrentGameState(), GameState::Settings);
    Tap(500.0f);
    EXPECT_EQ(manager->CurrentGameState(), GameState::MainMenu);
    EXPECT_EQ(recorder.heard, (std::vector<GameState>{GameState::Settings, GameState::MainMenu}));
    auto* button = settings->GetComponent<engine::Button>();
    ASSERT_NE(button, nullptr);
    // One listener after three taps: with two, a single press on Back would swap the states twice
    // and end where it began.
    EXPECT_EQ(button->onClick.listenerCount(), 1);
}

TEST_F(StateButtons, ButtonWithoutAManagerDoesNothing) {
    // Only this button loses the manager. The fixture's own pointer keeps it alive with its
    // recorder, so the two checks show that the tap changed nothing.
    settings->manager.reset();
    Tap(100.0f);
    EXPECT_TRUE(recorder.heard.empty());
    EXPECT_EQ(manager->CurrentGameState(), GameState::MainMenu);
}

}  // namespace
