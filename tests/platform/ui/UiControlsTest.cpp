/*
 * Tests the slider, the toggle and the on-screen stick by calling their setters and by sending
 * pointer presses, moves and releases in screen pixels. Each test builds its control under the
 * canvas made in SetUp, records what the control's change event reports, and compares that with
 * the control's value and with the graphic that follows it. The rule checked throughout is that
 * listeners hear real changes only, while the graphics follow the value even when listeners are
 * not told.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiFixture.h"
#include "platform/ui/OnScreenStick.h"

using namespace engine;

namespace {

class UiControlsTest : public ::testing::Test, public ui_test::UiFixture {
protected:
    SceneObject* canvas = nullptr;
    Canvas* canvasComponent = nullptr;
    void SetUp() override {
        h.Build([&](Scene&) { canvas = &MakeCanvas("Canvas", 0, &canvasComponent); });
    }
};

TEST_F(UiControlsTest, SliderClampsAndNotifiesOncePerChange) {
    Slider* slider = nullptr;
    RectTransform* fill = nullptr;
    h.Build([&](Scene&) {
        SceneObject& o = Element("Quality", *canvas, {100, 100}, {200, 20});
        o.AddComponent<Image>();
        slider = &o.AddComponent<Slider>();
        fill = FullScreen("Fill", o).GetComponent<RectTransform>();
        slider->fillRect = fill;
    });
    std::vector<float> heard;
    slider->onValueChanged.AddListener([&](float v) { heard.push_back(v); });

    // One action, the value after it, and the calls heard during this action alone.
    struct Step {
        std::function<void()> act;
        float value;
        std::vector<float> heard;
    };
    // The order matters, since each step starts from the value the one before left. Raising the
    // maximum to 5 leaves 1.0 alone, but lowering it back to 1 pulls 2.0 down and notifies. Whole
    // numbers turn 2.4 into 2.0 with a call, after which 2.3 rounds to the same 2.0 and stays
    // silent.
    const std::vector<Step> steps = {
        {[&] { slider->SetValue(5.0f); }, 1.0f, {1.0f}},
        {[&] { slider->SetValue(1.0f); }, 1.0f, {}},  // no change, no call
        {[&] { slider->SetMaxValue(5.0f); }, 1.0f, {}},
        {[&] { slider->SetValue(2.4f); }, 2.4f, {2.4f}},
        {[&] { slider->SetWholeNumbers(true); }, 2.0f, {2.0f}},
        {[&] { slider->SetValue(2.3f); }, 2.0f, {}},
        {[&] { slider->SetMaxValue(1.0f); }, 1.0f, {1.0f}},
        {[&] { slider->SetValueWithoutNotify(0.0f); }, 0.0f, {}},
        {[&] { slider->SetValue(-3.0f); }, 0.0f, {}},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        heard.clear();
        steps[i].act();
        EXPECT_FLOAT_EQ(slider->value(), steps[i].value) << "step " << i;
        EXPECT_EQ(heard, steps[i].heard) << "step " << i;
    }

    // A press at three quarters of the track sets the value from the pointer.
    slider->SetWholeNumbers(false);
    // The track runs from x = 100 to 300, so the press gives (250 - 100) / 200 = 0.75. With whole
    // numbers still on, that would have been rounded.
    Down(0, {250, 110});
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    EXPECT_FLOAT_EQ(fill->anchorMax.x, 0.75f);
    Move(0, {400, 110});  // dragged past the end
    EXPECT_FLOAT_EQ(slider->value(), 1.0f);
    Up(0, {400, 110});
}

TEST_F(UiControlsTest, ToggleClickNotifiesButSettingWithoutNotifyDoesNot) {
    Toggle* toggle = nullptr;
    Image* check = nullptr;
    h.Build([&](Scene&) {
        SceneObject& o = Element("Music", *canvas, {100, 100}, {50, 50});
        o.AddComponent<Image>();
        toggle = &o.AddComponent<Toggle>();
        check = &FullScreen("Check", o).AddComponent<Image>();
        // The check mark covers the whole toggle, so it is kept out of pointer hits and the press
        // goes to the toggle.
        check->raycastTarget = false;
        toggle->graphic = check;
    });
    std::vector<bool> heard;
    toggle->onValueChanged.AddListener([&](bool on) { heard.push_back(on); });
    EXPECT_TRUE(toggle->isOn());

    Down(0, {120, 120});
    Up(0, {120, 120});
    EXPECT_FALSE(toggle->isOn());
    EXPECT_FALSE(check->enabled());
    toggle->SetIsOnWithoutNotify(true);
    // The check mark follows the silent change too; only the listeners are left out.
    EXPECT_TRUE(check->enabled());
    toggle->SetIsOn(true);  // unchanged
    toggle->SetIsOn(false);
    // One false from the click and one from the last call. The silent true and the unchanged true
    // between them add nothing.
    EXPECT_EQ(heard, (std::vector<bool>{false, false}));
}

TEST_F(UiControlsTest, FixedStickClampsToItsRangeAndRecentresOnRelease) {
    OnScreenStick* stick = nullptr;
    RectTransform* knob = nullptr;
    h.Build([&](Scene&) {
        // A canvas scaled by 2: the stick's 50-unit range is 100 pixels on screen.
        canvasComponent->scaleFactor = 2.0f;
        SceneObject& o = Element("Stick", *canvas, {100, 100}, {100, 100});  // centre (300, 300) px
        o.AddComponent<Image>();
        stick = &o.AddComponent<OnScreenStick>();
        SceneObject& k = h.scene().CreateObject("Knob", &o.transform());
        knob = &k.AddComponent<RectTransform>();
        k.AddComponent<Image>().raycastTarget = false;
        stick->knob = knob;
    });
    int changes = 0;
    stick->onValueChanged.AddListener([&](Vector2) { ++changes; });

    struct Case {
        Vector2 finger;  // screen pixels
        Vector2 value;
        Vector2 knobAt;  // units
    };
    // In the second case the finger is (60, 80) pixels from the centre. Divided by the 100 pixel
    // range this is (0.6, 0.8), and the knob moves 50 units times that, (30, 40). The offset is
    // 100 pixels long, so it sits exactly on the rim.
    const Case cases[] = {
        {{300, 300}, {0, 0}, {0, 0}},
        {{360, 380}, {0.6f, 0.8f}, {30, 40}},
        {{700, 300}, {1, 0}, {50, 0}},  // far out: held at the rim
        {{300, 100}, {0, -1}, {0, -50}},
    };
    Down(0, cases[0].finger);
    for (const Case& c : cases) {
        Move(0, c.finger);
        EXPECT_NEAR(stick->value().x, c.value.x, 1e-5f);
        EXPECT_NEAR(stick->value().y, c.value.y, 1e-5f);
        EXPECT_NEAR(knob->anchoredPosition.x, c.knobAt.x, 1e-4f);
        EXPECT_NEAR(knob->anchoredPosition.y, c.knobAt.y, 1e-4f);
    }
    Down(1, {310, 310});  // a second finger does not take the stick
    EXPECT_EQ(stick->pointerId(), 0);
    // Released away from the centre, so the zeros below come from the release and not from the
    // finger's position.
    Up(0, {300, 100});
    EXPECT_EQ(stick->value(), Vector2(0, 0));
    EXPECT_EQ(knob->anchoredPosition, Vector2(0, 0));
    // Three moves that changed the value and the release. Pressing and moving at the centre keep
    // it at zero and do not count.
    EXPECT_EQ(changes, 4);
}

TEST_F(UiControlsTest, FloatingStickRecentresWhereTheFingerWentDown) {
    OnScreenStick* stick = nullptr;
    RectTransform* base = nullptr;
    h.Build([&](Scene&) {
        SceneObject& zone = Element("Zone", *canvas, {0, 0}, {426, 480});
        // Fully transparent, yet the image still takes the press for the zone.
        zone.AddComponent<Image>().color = Color{0, 0, 0, 0};
        stick = &zone.AddComponent<OnScreenStick>();
        stick->floating = true;
        SceneObject& b = Element("Base", zone, {100, 100}, {100, 100});
        base = b.GetComponent<RectTransform>();
        base->pivot = {0.5f, 0.5f};
        // Keeps the base from taking presses meant for the zone around it.
        b.AddComponent<Image>().raycastTarget = false;
        stick->background = base;
    });
    // Read before the press, which moves the base; the release must bring it back here.
    const Vector2 rest = base->anchoredPosition;
    Down(0, {300, 250});
    EXPECT_EQ(base->screenRect().center(), Vector2(300, 250));
    // The base has come to the finger, so the press itself is no deflection.
    EXPECT_EQ(stick->value(), Vector2(0, 0));
    // 25 pixels to the right on an unscaled canvas, half of the 50-unit range.
    Move(0, {325, 250});
    EXPECT_NEAR(stick->value().x, 0.5f, 1e-5f);
    Up(0, {325, 250});
    EXPECT_EQ(base->anchoredPosition, rest);
}

}  // namespace
