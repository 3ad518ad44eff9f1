#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "ads/AdsManager.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/ContextKeys.h"
#include "tutorial/TutorialManager.h"

using namespace engine;

namespace {

// The ad facade without its networks: it notes the banners asked of it.
class BannerNotes final : public AdsManager {
public:
    std::vector<std::string> banners;
    void Awake() override { PublishIfFree(instance, static_cast<AdsManager&>(*this)); }
    void Init() override {}
    void ShowInterstitial(const std::string&) override {}
    void ShowBanner(const std::string& placement) override { banners.push_back(placement); }
};

// A canvas with one button-sized control per step (each with a label that sticks out to the
// right of it and catches presses too), the panels, the hint line and the highlight.
class TutorialTest : public ::testing::Test {
protected:
    void Build(int steps, int messageCount,
               std::vector<std::string> secondary = {"", "", "s2", "s3"}) {
        h.Build([&](Scene& s) {
            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            for (int i = 0; i < steps; ++i) {
                SceneObject& control = Element(s, canvas, "Step" + std::to_string(i),
                                               {100.0f + 150.0f * i, 100.0f}, true);
                SceneObject& label = Element(s, control, "Label", {0.0f, 0.0f}, true);
                label.GetComponent<RectTransform>()->anchoredPosition = {100.0f, 50.0f};
                controls.push_back(&control);
            }
            highlight = &Element(s, canvas, "Highlight", {600.0f, 400.0f}, false);
            messagePanel = &s.CreateObject("MessagePanel", &canvas.transform());
            complete = &s.CreateObject("Complete", &canvas.transform());
            startPanel = &s.CreateObject("Start", &canvas.transform());
            overlay = &s.CreateObject("Overlay", &canvas.transform());
            catSound = &s.CreateObject("CatSound");
            startPanel->SetActive(false);
            messagePanel->SetActive(false);
            hint = &s.CreateObject("Hint", &canvas.transform()).AddComponent<Text>();
            message = &messagePanel->AddComponent<Text>();

            manager = &s.CreateObject("Tutorial").AddComponent<TutorialManager>();
            for (SceneObject* c : controls) manager->tutorialSteps.emplace_back(c);
            for (int i = 0; i < messageCount; ++i) {
                manager->tutorialMessages.push_back("m" + std::to_string(i));
            }
            manager->secondaryMessages = std::move(secondary);
            manager->tutorialOverlay = overlay;
            manager->highlightMask = highlight;
            manager->tutorialCompletePanel = complete;
            manager->StartPanel = startPanel;
            manager->tutorialText = hint;
            manager->messageText = message;
            manager->messageShadowText = message;
            manager->messagePanel = messagePanel;
            manager->CatSound = catSound;
        });
        h.Step();
    }

    SceneObject& Element(Scene& s, SceneObject& parent, const std::string& name, Vector2 at,
                         bool hit) {
        SceneObject& o = s.CreateObject(name, &parent.transform());
        auto& rt = o.AddComponent<RectTransform>();
        rt.AnchorAt({0, 0});
        rt.anchoredPosition = at;
        rt.sizeDelta = {80, 60};
        o.AddComponent<Image>().raycastTarget = hit;
        return o;
    }

    Vector2 Centre(const SceneObject& o) { return Rect(o).center(); }
    engine::Rect Rect(const SceneObject& o) {
        return o.GetComponent<RectTransform>()->screenRect();
    }

    void Press(Vector2 at) {
        input.InjectTouch(7, TouchPhase::Began, at);
        h.Step();
        input.InjectTouch(7, TouchPhase::Ended, at);
        h.Step();
    }

    std::string Shown() const { return messagePanel->activeSelf() ? message->text : "(none)"; }

    // Dismisses every message of the current step and returns them in order.
    std::vector<std::string> Dismiss() {
        std::vector<std::string> seen;
        while (messagePanel->activeSelf() && seen.size() < 4) {
            seen.push_back(message->text);
            manager->OnButtonClick();
            h.Step();
        }
        return seen;
    }

    testing_support::Harness h;
    Input& input = h.engine().AddService<Input>();
    EventSystem& events = h.engine().AddService<EventSystem>(input);
    std::vector<SceneObject*> controls;
    SceneObject* highlight = nullptr;
    SceneObject* messagePanel = nullptr;
    SceneObject* complete = nullptr;
    SceneObject* startPanel = nullptr;
    SceneObject* overlay = nullptr;
    SceneObject* catSound = nullptr;
    Text* hint = nullptr;
    Text* message = nullptr;
    TutorialManager* manager = nullptr;
};

TEST_F(TutorialTest, FourStepsWalkTheMessagesTwoTwoTwoOneAndStoreThePlayedKey) {
    Build(4, 7);
    EXPECT_TRUE(startPanel->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("tutorialDone"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialPlayed"), 0);
    manager->SetTutorialOn();
    EXPECT_FALSE(startPanel->activeSelf());
    for (int s = 1; s < 4; ++s) EXPECT_FALSE(controls[s]->activeSelf()) << s;

    const std::vector<std::vector<std::string>> expected = {
        {"m0", "m1"}, {"m2", "m3"}, {"m4", "m5"}, {"m6"}};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(Dismiss(), expected[static_cast<std::size_t>(s)]) << "step " << s;
        EXPECT_TRUE(controls[s]->activeSelf());
        EXPECT_TRUE(highlight->activeSelf());
        // The hint line repeats the step's last panel text.
        const std::vector<std::string> hints = {"m1", "m3", "m5", "m6"};
        EXPECT_EQ(hint->text, hints[static_cast<std::size_t>(s)]);
        // Steps 2 and 3 wait for their secondary hint before watching presses.
        if (s == 2 || s == 3) {
            h.Advance(1.05);
            EXPECT_EQ(hint->text, "s" + std::to_string(s));
            h.Advance(2.0);
        }
        Press(Centre(*controls[s]));
        h.Advance(0.6);
    }
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FALSE(highlight->activeSelf());
    EXPECT_EQ(hint->text, "Tutorial Completed!");
    EXPECT_EQ(PlayerPrefs::GetInt("TutorialPlayed"), 1);
    // Earlier controls stay shown: each step only turns its own on.
    EXPECT_TRUE(controls[0]->activeSelf());
}

TEST_F(TutorialTest, TheFirstRunAsksTheAdFacadeForTheTutorialBanner) {
    BannerNotes* ads = nullptr;
    h.Build([&](Scene& s) { ads = &s.CreateObject("Ads").AddComponent<BannerNotes>(); });
    Build(4, 7);
    EXPECT_EQ(ads->banners, std::vector<std::string>{"Tutorial"});
}

TEST_F(TutorialTest, TheMessagePanelStopsTimeAndEverythingThatWaitsOnIt) {
    Build(4, 7);
    manager->SetTutorialOn();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(catSound->activeSelf());
    Dismiss();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(catSound->activeSelf());

    // The highlight rests just above the control, and bobs while the step waits...
    const Vector2 rest = Centre(*highlight);
    EXPECT_FLOAT_EQ(rest.x, Centre(*controls[0]).x);
    const float gap = Rect(*highlight).min.y - Rect(*controls[0]).max.y;
    EXPECT_GE(gap, 0.0f);
    EXPECT_LE(gap, 20.0f);
    h.Advance(0.15);
    EXPECT_GT(Centre(*highlight).y, rest.y + 10.0f);

    // ...and stands still under the next step's panel, where presses are not watched.
    Press(Centre(*controls[0]));
    h.Advance(0.6);
    ASSERT_EQ(Shown(), "m2");
    EXPECT_EQ(Time::timeScale(), 0.0f);
    const Vector2 frozen = Centre(*highlight);
    h.Advance(1.0);
    EXPECT_EQ(Centre(*highlight), frozen);
    controls[1]->SetActive(true);
    Press(Centre(*controls[1]));
    h.Advance(1.0);
    EXPECT_EQ(manager->step(), 1);
    EXPECT_EQ(Shown(), "m2");
}

TEST_F(TutorialTest, OnlyAPressOnTheControlItselfCompletesTheStep) {
    Build(4, 7);
    manager->SetTutorialOn();
    Dismiss();
    // The label sticks out beside the control: a press there alone hits only the label.
    const SceneObject& label = controls[0]->transform().GetChild(0)->sceneObject();
    const Vector2 onLabelOnly = Centre(label);
    Press(onLabelOnly);
    h.Advance(1.0);
    EXPECT_EQ(manager->step(), 0);
    EXPECT_FALSE(messagePanel->activeSelf());

    // Two quick presses on the control advance one step only.
    Press(Centre(*controls[0]));
    Press(Centre(*controls[0]));
    h.Advance(1.0);
    EXPECT_EQ(manager->step(), 1);
    EXPECT_EQ(Shown(), "m2");
}

TEST_F(TutorialTest, TheHighlightPointsAtTheControlAndStaysOnTheScreen) {
    enum class Where { Above, Left, Inside };
    struct Case {
        const char* what;
        Vector2 at;    // the control's centre
        Vector2 size;  // and size
        Where where;   // where the highlight sits
    };
    const Case cases[] = {
        {"a button low on the left", {300, 100}, {80, 60}, Where::Above},
        {"a button in the right thumb's corner", {1240, 40}, {80, 60}, Where::Left},
        {"an area up to the top", {960, 360}, {640, 720}, Where::Inside},
    };
    Build(4, 7);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* rect = controls[0]->GetComponent<RectTransform>();
        rect->anchoredPosition = c.at;
        rect->sizeDelta = c.size;
        manager->SetTutorialOn();
        Dismiss();
        const engine::Rect marker = Rect(*highlight);
        const engine::Rect control = Rect(*controls[0]);
        if (c.where == Where::Above) {
            EXPECT_GE(marker.min.y, control.max.y);
            EXPECT_LE(marker.min.y, control.max.y + 20.0f);
        } else if (c.where == Where::Left) {
            EXPECT_LE(marker.max.x, control.min.x);
            EXPECT_GE(marker.max.x, control.min.x - 20.0f);
            EXPECT_NEAR(marker.center().y, control.center().y, 1.0f);
        } else {
            EXPECT_TRUE(control.Contains(marker.center()));
        }
        // Never off the screen, not even at the top of its bob.
        for (int f = 0; f < 60; ++f) {
            const engine::Rect now = Rect(*highlight);
            EXPECT_GE(now.min.x, 0.0f);
            EXPECT_LE(now.max.x, 1280.0f);
            EXPECT_LE(now.max.y, 720.0f);
            h.Step();
        }
    }
}

TEST_F(TutorialTest, KeysAndTheMouseCountWhereTheyDoWhatTheControlDoes) {
    Build(4, 7);
    // Step 0 is walked with the W key as well as its control; step 1's control is a button
    // that the E key presses.
    manager->stepShortcuts = {[this] { return input.GetKey(Key::W); }};
    engine::Button& button = controls[1]->AddComponent<engine::Button>();
    int clicks = 0;
    button.onClick.AddListener([&clicks] { ++clicks; });
    auto& keys = h.Create("Keys").AddComponent<ContextKeys>();
    keys.bindings = {{Key::E, GamepadButton::West, &button}};
    manager->Start();  // as on its first run, now that step 1 is a button
    manager->SetTutorialOn();
    Dismiss();
    input.InjectKey(Key::W, true);
    h.Step();
    input.InjectKey(Key::W, false);
    h.Advance(0.6);
    EXPECT_EQ(manager->step(), 1);

    // E pressed while the panel and the step wait: the press reaches the button once it is
    // shown, and counts.
    Dismiss();
    input.InjectKey(Key::E, true);
    h.Step();
    input.InjectKey(Key::E, false);
    h.Advance(0.6);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(manager->step(), 2);
}

TEST_F(TutorialTest, AMissingSecondaryMessageIsReportedAndTheStepGoesOn) {
    Build(4, 7, {"", "", "", "s3"});
    manager->SetTutorialOn();
    for (int s = 0; s < 2; ++s) {
        Dismiss();
        Press(Centre(*controls[s]));
        h.Advance(0.6);
    }
    Dismiss();
    h.Advance(1.05);
    EXPECT_TRUE(h.log().Contains("Secondary message not found for step: 2"));
    EXPECT_EQ(hint->text, "m5");
    h.Advance(2.0);
    Press(Centre(*controls[2]));
    h.Advance(0.6);
    EXPECT_EQ(manager->step(), 3);
    EXPECT_EQ(Shown(), "m6");
}

TEST_F(TutorialTest, AMessagePastTheEndLeavesTheTutorialWhereItIs) {
    Build(4, 3);  // step 1 has only its first message
    manager->SetTutorialOn();
    Dismiss();
    Press(Centre(*controls[0]));
    h.Advance(0.6);
    EXPECT_EQ(Dismiss(), std::vector<std::string>{"m2"});
    // The second message of step 1 does not exist: no panel, no step, the game runs on.
    EXPECT_FALSE(messagePanel->activeSelf());
    EXPECT_FALSE(controls[1]->activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_EQ(manager->step(), 1);
}

TEST_F(TutorialTest, PauseStopsTimeAndResumeRestartsIt) {
    Build(4, 7);
    SceneObject& pause = h.Create("Pause");
    manager->PausePanel = &pause;
    pause.SetActive(false);
    manager->PauseOpen();
    EXPECT_TRUE(pause.activeSelf());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    manager->PauseClose();
    EXPECT_FALSE(pause.activeSelf());
    EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
