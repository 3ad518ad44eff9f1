/*
 * Checks which of several overlapping UI elements receives a press, and which are listed by a
 * raycast or drawn. The fixture builds a small play screen whose listeners write into one shared
 * list, so a test compares what reacted and in what order. Touches go through the fixture's press
 * helpers, which inject one phase and step one frame, while mouse and canceled input is injected
 * and stepped by hand. The last test builds its own harness, because it needs a canvas that is
 * older than the event system.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiFixture.h"

using namespace engine;

namespace {

// Keeps the order of the hits, frontmost first, so comparing the names also checks the sorting.
std::vector<std::string> Names(const std::vector<UIRaycastHit>& hits) {
    std::vector<std::string> out;
    for (const UIRaycastHit& hit : hits) out.push_back(hit.object->name());
    return out;
}

// A full-screen look area under a button with a label, as the play screen has them.
class UiEventsTest : public ::testing::Test, public ui_test::UiFixture {
protected:
    SceneObject* canvas = nullptr;
    SceneObject* lookArea = nullptr;
    SceneObject* buttonObject = nullptr;
    Text* label = nullptr;
    Button* button = nullptr;
    // Filled by the listeners in the order they run; a test with several parts clears it between
    // them.
    std::vector<std::string> seen;

    void SetUp() override {
        h.Build([&](Scene&) {
            canvas = &MakeCanvas("Canvas");
            lookArea = &FullScreen("LookArea", *canvas);
            // Alpha 0 makes the area invisible but does not take it out of raycasts: the tests
            // below expect "LookArea" among the hits.
            lookArea->AddComponent<Image>().color = Color{0, 0, 0, 0};
            auto& trigger = lookArea->AddComponent<EventTrigger>();
            // The pointer id goes into the text so that a test can tell which finger reached the
            // area.
            trigger.onPointerDown.AddListener([&](const PointerEventData& d) {
                seen.push_back("look down " + std::to_string(d.pointerId));
            });
            trigger.onPointerUp.AddListener(
                [&](const PointerEventData&) { seen.push_back("look up"); });
            // Covers x 1000 to 1200 and y 100 to 200, so the point (1100, 150) used below is its
            // centre, while (300, 400) and (10, 10) lie on the look area alone.
            buttonObject = &Element("Jump", *canvas, {1000, 100}, {200, 100});
            buttonObject->AddComponent<Image>();
            button = &buttonObject->AddComponent<Button>();
            button->onClick.AddListener([&] { seen.push_back("click"); });
            SceneObject& labelObject = FullScreen("Label", *buttonObject);
            label = &labelObject.AddComponent<Text>();
            label->text = "Jump";
            // The label fills the button and lies in front of it, so as a raycast target it would
            // be the first hit at every point of the button.
            label->raycastTarget = false;
        });
    }
};

TEST_F(UiEventsTest, APressOnAButtonNeverReachesTheLookAreaUnderIt) {
    Down(0, {1100, 150});
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(button->isPressed());
    EXPECT_TRUE(events.WasConsumedByUI(0));
    EXPECT_EQ(events.PressedObject(0), buttonObject);
    // Still inside the button, so moving during the press does not cost the click.
    Move(0, {1150, 160});
    Up(0, {1150, 160});
    EXPECT_EQ(seen, (std::vector<std::string>{"click"}));
    EXPECT_FALSE(button->isPressed());

    // A second finger on the open area goes to the look area while the first holds the button.
    seen.clear();
    Down(1, {1100, 150});
    Down(2, {300, 400});
    Up(1, {300, 400});  // released off the button: no click
    // Finger 1 comes up over the look area but adds no "look up", since its press began on the
    // button. Finger 2 is still down.
    EXPECT_EQ(seen, (std::vector<std::string>{"look down 2"}));
}

TEST_F(UiEventsTest, MouseLeftButtonClicksLikeAFinger) {
    input.InjectMouseMove({1010, 110});
    input.InjectMouseButton(MouseButton::Left, true);
    h.Step();
    EXPECT_TRUE(events.WasConsumedByUI(EventSystem::kMousePointerId));
    input.InjectMouseButton(MouseButton::Left, false);
    h.Step();
    EXPECT_EQ(seen, (std::vector<std::string>{"click"}));
    // Unlike the click, hovering does not end with the release: the cursor still rests on the
    // button.
    EXPECT_TRUE(events.IsPointerOverUI(EventSystem::kMousePointerId));
}

TEST_F(UiEventsTest, RaycastListsTheElementButNotItsSilentLabel) {
    EXPECT_EQ(Names(RaycastAll({1100, 150})), (std::vector<std::string>{"Jump", "LookArea"}));
    label->raycastTarget = true;
    EXPECT_EQ(Names(RaycastAll({1100, 150})),
              (std::vector<std::string>{"Label", "Jump", "LookArea"}));
    EXPECT_EQ(Names(RaycastAll({10, 10})), (std::vector<std::string>{"LookArea"}));
}

TEST_F(UiEventsTest, TopmostFirstByCanvasOrderThenLaterSiblings) {
    // Adds to the screen from SetUp, whose canvas has order 0 and so sorts between "Overlay" at 5
    // and "Behind" at -1.
    h.Build([&](Scene&) {
        SceneObject& top = MakeCanvas("Overlay", 5);
        SceneObject& first = Element("First", top, {1000, 100}, {50, 50});
        first.AddComponent<Image>();
        SceneObject& second = Element("Second", top, {1010, 110}, {50, 50});
        second.AddComponent<Image>();
        // "Hidden" and "Off" both cover the tested point (1020, 120), so only being inactive or
        // disabled keeps them out of the hits.
        SceneObject& hidden = Element("Hidden", top, {1000, 100}, {50, 50});
        hidden.AddComponent<Image>();
        hidden.SetActive(false);
        SceneObject& off = Element("Off", top, {1000, 100}, {50, 50});
        off.AddComponent<Image>().SetEnabled(false);
        SceneObject& behind = MakeCanvas("Behind", -1);
        FullScreen("Backdrop", behind).AddComponent<Image>();
    });
    EXPECT_EQ(Names(RaycastAll({1020, 120})),
              (std::vector<std::string>{"Second", "First", "Jump", "LookArea", "Backdrop"}));
    // Draw order is the same walk, back to front.
    const std::vector<UIDrawItem> items = CollectDrawList();
    // Back to front: Backdrop, LookArea, Jump, Label, First, Second. The label counts although
    // raycasts skip it, and so does the transparent look area. The assertion stops the test before
    // front() and back() could read an empty list.
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items.front().graphic->sceneObject().name(), "Backdrop");
    EXPECT_EQ(items.back().graphic->sceneObject().name(), "Second");
}

TEST_F(UiEventsTest, CanvasGroupsPassPressesThroughDimAndDisable) {
    auto& group = buttonObject->AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    group.alpha = 0.5f;
    Down(0, {1100, 150});
    Up(0, {1100, 150});
    EXPECT_EQ(seen, (std::vector<std::string>{"look down 0", "look up"}));

    // Not interactable: the button still catches the press but neither clicks nor shows pressed.
    seen.clear();
    group.blocksRaycasts = true;
    // Set on the canvas while the button keeps its own group, so the flag has to reach the button
    // through a nested group.
    canvas->AddComponent<CanvasGroup>().interactable = false;
    Down(0, {1100, 150});
    EXPECT_FALSE(button->isPressed());
    Up(0, {1100, 150});
    EXPECT_TRUE(seen.empty());

    // Without this flag the checks in the loop would pass unnoticed if the label were not drawn at
    // all.
    bool sawLabel = false;
    for (const UIDrawItem& item : CollectDrawList()) {
        if (item.text != label) continue;
        sawLabel = true;
        // The label has no group itself: the 0.5 comes from the group on its parent, the button.
        EXPECT_FLOAT_EQ(item.color.a, 0.5f);
        EXPECT_TRUE(item.disabled);
        EXPECT_EQ(item.text->text, "Jump");
    }
    EXPECT_TRUE(sawLabel);
}

TEST_F(UiEventsTest, CanceledTouchAndDestroyedButtonGiveNoClick) {
    Down(0, {1100, 150});
    input.InjectTouch(0, TouchPhase::Canceled, {1100, 150});
    h.Step();
    Down(1, {1100, 150});
    // The finger is still down when its button goes. The look area is now the top element there,
    // yet it must not get the release.
    Destroy(*buttonObject);
    h.Step();
    Up(1, {1100, 150});
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(events.PressedObject(1), nullptr);
    // The press stays marked as taken by the UI through the release frame, even though its object
    // no longer exists.
    EXPECT_TRUE(events.WasConsumedByUI(1));
    h.Step();
    EXPECT_FALSE(events.WasConsumedByUI(1)) << "the record ends the frame after the release";
}

}  // namespace

namespace {

// Canvases created before the event system starts are found by it; later ones join.
TEST(UiCanvasListTest, CanvasesMadeBeforeOrAfterTheEventSystemAreHitUntilDestroyed) {
    // A bare harness instead of the fixture, which adds the event system before a test can make a
    // canvas.
    testing_support::Harness h;
    SceneObject* early = nullptr;
    h.Build([&](Scene& s) {
        early = &s.CreateObject("Early");
        early->AddComponent<RectTransform>();
        early->AddComponent<Canvas>();
        early->AddComponent<Image>();
    });
    Input& input = h.engine().AddService<Input>();
    h.engine().AddService<EventSystem>(input);
    h.Build([&](Scene& s) {
        SceneObject& late = s.CreateObject("Late");
        late.AddComponent<RectTransform>();
        // Puts the later canvas behind, so the expected order follows from sortOrder and not from
        // creation.
        late.AddComponent<Canvas>().sortOrder = -1;
        late.AddComponent<Image>();
    });
    EXPECT_EQ(Names(RaycastAll({5, 5})), (std::vector<std::string>{"Early", "Late"}));
    Destroy(*early);
    // The step lets the destruction take effect before the raycast is repeated.
    h.Step();
    EXPECT_EQ(Names(RaycastAll({5, 5})), (std::vector<std::string>{"Late"}));
}

}  // namespace
