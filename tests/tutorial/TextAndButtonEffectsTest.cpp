/*
 * Checks two interface effects frame by frame: text typed out one character at a time, and a
 * pulsing outline placed behind a button. Each fixture builds its objects inside Harness::Build,
 * so the fields are set before the behaviours are created. The tests then step frames or game time
 * and read the label text, the scale, the alpha and the number of running routines. Both effects
 * are also held at time scale zero to show that they follow game time.
 */
#include <gtest/gtest.h>

#include <string>

#include "Harness.h"
#include "platform/core/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "tutorial/ButtonOutlineEffect.h"
#include "tutorial/TypewriterEffect.h"

using namespace engine;

namespace {

class TypewriterTest : public ::testing::Test {
protected:
    // 0.1 s frames: one character per frame.
    TypewriterTest() : h(0.1) {}

    TypewriterEffect& Label(const std::string& text) {
        TypewriterEffect* effect = nullptr;
        h.Build([&](Scene& s) {
            SceneObject& o = s.CreateObject("Label");
            label = &o.AddComponent<Text>();
            label->text = text;
            effect = &o.AddComponent<TypewriterEffect>();
            effect->typingSpeed = 0.09f;  // just under a frame, safe from rounding
        });
        return *effect;
    }

    testing_support::Harness h;
    Text* label = nullptr;
};

TEST_F(TypewriterTest, RevealsOneCharacterPerWaitAndRestartsFromTheFirstText) {
    TypewriterEffect& effect = Label("Meow!");
    h.Step();
    EXPECT_EQ(label->text, "M");
    h.Step(2);
    EXPECT_EQ(label->text, "Meo");

    // Text set later is not picked up: a restart types the first text again.
    label->text = "Woof";
    // The first character is back straight after the call, with no frame run in between.
    effect.StartTyping();
    EXPECT_EQ(label->text, "M");
    h.Step(10);
    EXPECT_EQ(label->text, "Meow!");
    EXPECT_EQ(effect.runningRoutines(), 0);
}

TEST_F(TypewriterTest, AnEmptyLabelStaysEmptyAndTheRevealEndsAtOnce) {
    TypewriterEffect& effect = Label("");
    h.Step();
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(effect.runningRoutines(), 0);
}

TEST_F(TypewriterTest, StandsStillAtTimeScaleZero) {
    Label("Purr");
    h.Step();
    ASSERT_EQ(label->text, "P");
    h.SetTimeScale(0.0f);
    // Twenty frames would be plenty for the three characters left, so only the time scale can be
    // holding them back.
    h.Step(20);
    EXPECT_EQ(label->text, "P");
    h.SetTimeScale(1.0f);
    h.Step(2);
    EXPECT_EQ(label->text, "Pur");
}

// In UTF-8 the letter é takes two bytes, so the first wait must reveal both; going byte by byte
// would leave a broken character on the label.
TEST_F(TypewriterTest, NeverShowsHalfACharacter) {
    Label("é!");
    h.Step();
    EXPECT_EQ(label->text, "é");
}

class OutlineTest : public ::testing::Test {
protected:
    OutlineTest() {
        h.Build([&](Scene& s) {
            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            SceneObject& panel = s.CreateObject("Panel", &canvas.transform());
            panel.AddComponent<RectTransform>().StretchToParent();
            // Created before the button, so the button is not the first child and index 0 is a
            // place the outline has to be moved to. The outline itself starts under the canvas,
            // not the panel.
            SceneObject& other = s.CreateObject("Other", &panel.transform());
            other.AddComponent<RectTransform>();
            SceneObject& b = s.CreateObject("Button", &panel.transform());
            button = &b.AddComponent<RectTransform>();
            button->anchoredPosition = {200, -100};
            button->sizeDelta = {300, 100};
            b.AddComponent<Image>();
            SceneObject& o = s.CreateObject("Outline", &canvas.transform());
            o.AddComponent<RectTransform>();
            o.AddComponent<Image>();
            group = &o.AddComponent<CanvasGroup>();
            group->alpha = 0.0f;
            outline = &o.AddComponent<ButtonOutlineEffect>();
        });
        h.Step();
    }

    float Scale() const { return outline->transform().localScale().x; }

    testing_support::Harness h;
    RectTransform* button = nullptr;
    CanvasGroup* group = nullptr;
    ButtonOutlineEffect* outline = nullptr;
};

TEST_F(OutlineTest, SitsBehindTheButtonAFifthLargerAndPulsesUpToMaxScale) {
    outline->Initialize(*button);
    const Transform& t = outline->transform();
    EXPECT_EQ(t.parent(), button->transform().parent());
    EXPECT_EQ(t.GetSiblingIndex(), 0);
    // The button's 300 by 100 times 1.2 gives 360 by 120.
    EXPECT_EQ(outline->GetComponent<RectTransform>()->size(), Vector2(360, 120));
    EXPECT_EQ(outline->GetComponent<RectTransform>()->screenPivot(), button->screenPivot());
    EXPECT_EQ(group->alpha, 1.0f);

    // With the defaults the peak comes after 2/3 s, back to 1 after 4/3 s.
    h.Advance(0.6667);
    // Advance runs whole frames and may stop a little past the peak, hence the tolerance.
    EXPECT_NEAR(Scale(), 1.1f, 0.005f);
    h.Advance(0.6667);
    EXPECT_NEAR(Scale(), 1.0f, 0.005f);

    h.SetTimeScale(0.0f);
    h.Advance(0.3);
    const float held = Scale();
    h.Advance(0.3);
    EXPECT_EQ(Scale(), held);
}

TEST_F(OutlineTest, OneHideEndsBothPulsesOfATwiceInitialisedOutline) {
    outline->Initialize(*button);
    outline->Initialize(*button);
    h.Advance(0.3);
    // The second Initialize does not replace the first pulse, so two routines run until
    // HideEffect.
    EXPECT_EQ(outline->runningRoutines(), 2);
    outline->HideEffect();
    const float kept = Scale();
    h.Step(2);
    EXPECT_EQ(outline->runningRoutines(), 0);
    EXPECT_EQ(group->alpha, 0.0f);
    // Hiding leaves the scale where the pulse had brought it instead of resetting it to 1; the
    // later check shows that nothing moves it any more.
    EXPECT_GT(kept, 1.0f);
    h.Advance(0.3);
    EXPECT_EQ(Scale(), kept);
}

}  // namespace
