// Keys and gamepad buttons press the on-screen buttons they are bound to, and the labels
// show the key of the device in use.

#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/input/Input.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/window/DesktopControls.h"

using namespace engine;

namespace {

// One button with a shortcut and a key label. The harness is declared first because the input
// reference is initialized from it.
struct Fixture {
    testing_support::Harness h;
    Input& input = h.engine().AddService<Input>();
    Button* button = nullptr;
    Text* label = nullptr;
    int clicks = 0;

    explicit Fixture(const std::string& action) {
        h.Build([&](Scene& s) {
            SceneObject& o = s.CreateObject("PickUpButton");
            button = &o.AddComponent<Button>();
            // Captures this, so a Fixture has to stay where it was constructed.
            button->onClick.AddListener([this] { ++clicks; });
            label = &s.CreateObject("Label", &o.transform()).AddComponent<Text>();
            auto& shortcut = o.AddComponent<KeyShortcut>();
            shortcut.action = action;
            shortcut.label = label;
        });
    }
    // Press and release get a frame each, so the shortcut sees both changes.
    void Key(engine::Key k) {
        input.InjectKey(k, true);
        h.Step();
        input.InjectKey(k, false);
        h.Step();
    }
};

}  // namespace

TEST(KeyShortcut, KeysAndPadButtonsPressTheirButtonOnlyWhenItCanBeUsed) {
    Fixture f("PickUp");
    // R belongs to "Tear", as the last check in this file shows.
    f.Key(Key::R);
    EXPECT_EQ(f.clicks, 0) << "another action's key";
    f.Key(Key::E);
    EXPECT_EQ(f.clicks, 1);
    EXPECT_EQ(f.label->text, "E") << "the keyboard is in use";

    f.input.InjectGamepadConnected(true);
    // Never released, so the count of 2 comes from the press alone.
    f.input.InjectGamepadButton(GamepadButton::West, true);
    f.h.Step();
    EXPECT_EQ(f.clicks, 2);

    f.button->interactable = false;
    f.Key(Key::E);
    EXPECT_EQ(f.clicks, 2) << "a button that cannot be used ignores its key";
}

TEST(KeyShortcut, LabelFollowsTheDeviceAndUnknownActionsAreReported) {
    {
        // The inner scope ends this fixture before the next one builds its own engine.
        Fixture f("PickUp");
        f.input.InjectTouch(1, TouchPhase::Began, {10, 10});
        f.h.Step();
        EXPECT_EQ(f.label->text, "") << "no key label while playing by touch";
    }

    Fixture bad("Dance");
    // No frame has been stepped yet, so the report must come while the scene is built.
    EXPECT_TRUE(bad.h.log().Contains("no control is called 'Dance'"));
    bad.Key(Key::E);
    EXPECT_EQ(bad.clicks, 0);
    // The std::string makes this a comparison of text, not of addresses.
    EXPECT_EQ(FindBinding("Tear")->keyLabel, std::string("R"));
}
