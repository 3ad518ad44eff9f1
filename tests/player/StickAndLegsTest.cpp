/*
 * Drives the on-screen stick with injected touches and checks where a thumb takes hold, where the
 * stick then sits, and how the knob's offset sets the Run flag. The fixture's constructor builds
 * the scene and runs a frame; Touch injects one event and runs another, so the event has been
 * handled when a test looks. The last test moves the knob directly, without touches.
 */
#include <gtest/gtest.h>

#include "Harness.h"
#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "player/JoystickMovement.h"
#include "player/LegsMovement.h"

using namespace engine;

namespace {

// A 1280 x 720 screen with a full-screen canvas holding the stick at its rest place.
class StickTest : public ::testing::Test {
protected:
    StickTest() {
        h.Build([&](Scene& s) {
            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            SceneObject& stickObj = s.CreateObject("Stick", &canvas.transform());
            stick = &stickObj.AddComponent<RectTransform>();
            stick->AnchorAt({0, 0});
            stick->anchoredPosition = {150, 150};
            stick->sizeDelta = {120, 120};
            SceneObject& knobObj = s.CreateObject("Knob", &stickObj.transform());
            knob = &knobObj.AddComponent<RectTransform>();
            mover = &s.CreateObject("Controls").AddComponent<JoystickMovement>();
            mover->joyStickObj = stick;
            SceneObject& cat = s.CreateObject("Cat");
            animator = &cat.AddComponent<Animator>();
            animator->AddBool("Run");
            legs = &cat.AddComponent<LegsMovement>();
            legs->knob = knob;
        });
        h.Step();
    }

    void Touch(int finger, TouchPhase phase, Vector2 p) {
        input.InjectTouch(finger, phase, p);
        h.Step();
    }

    testing_support::Harness h;
    // Declared after h because its initialiser uses h.engine(). Members are built in declaration
    // order, so the input service exists before the constructor body builds the scene.
    Input& input = h.engine().AddService<Input>();
    RectTransform* stick = nullptr;
    RectTransform* knob = nullptr;
    JoystickMovement* mover = nullptr;
    Animator* animator = nullptr;
    LegsMovement* legs = nullptr;
};

TEST_F(StickTest, ThumbsQualifyOnlyInTheLowerLeftRegion) {
    // 1280 / 3 = 426 (whole pixels); 720 / 1.5 = 480.
    struct Case {
        Vector2 at;
        bool takes;
    };
    // The side limit includes its own pixel: 426.0 is taken, while 426.5 is refused although it
    // lies below the true third of 426.67. The upper limit is exclusive, so 479.9 is taken and
    // 480.0 is not.
    const Case cases[] = {
        {{426.0f, 100.0f}, true},  {{426.5f, 100.0f}, false}, {{100.0f, 479.9f}, true},
        {{100.0f, 480.0f}, false}, {{0.0f, 0.0f}, true},      {{900.0f, 100.0f}, false},
    };
    for (const Case& c : cases) {
        Touch(1, TouchPhase::Began, c.at);
        EXPECT_EQ(mover->movementFinger().has_value(), c.takes) << c.at.x << "," << c.at.y;
        if (c.takes) {
            EXPECT_EQ(stick->sizeDelta, mover->JoystickSize);
            // The pivot lands exactly under the thumb, even for the touch at 0, 0, so the stick is
            // not pushed back to stay whole on the screen.
            EXPECT_NEAR(stick->screenPivot().x, c.at.x, 1e-3f);
            EXPECT_NEAR(stick->screenPivot().y, c.at.y, 1e-3f);
        }
        // The release is sent after refused touches too, so the next case starts with no finger
        // held.
        Touch(1, TouchPhase::Ended, c.at);
        EXPECT_FALSE(mover->movementFinger());
        EXPECT_EQ(stick->anchoredPosition, Vector2(150, 150));
    }
}

TEST_F(StickTest, ASecondThumbNeitherMovesNorReleasesTheStick) {
    Touch(1, TouchPhase::Began, {100, 100});
    // The point 200, 200 lies inside the region, so this finger is turned down because finger 1
    // holds the stick and not because of its place.
    Touch(2, TouchPhase::Began, {200, 200});
    EXPECT_EQ(mover->movementFinger(), 1);
    EXPECT_NEAR(stick->screenPivot().x, 100.0f, 1e-3f);
    Touch(2, TouchPhase::Ended, {200, 200});
    EXPECT_EQ(mover->movementFinger(), 1);
    Touch(1, TouchPhase::Ended, {100, 100});
    EXPECT_FALSE(mover->movementFinger());
}

TEST_F(StickTest, LegsRunForTheSmallestDeflection) {
    h.Step();
    EXPECT_FALSE(animator->GetBool("Run"));
    // An offset of 0.0001 already counts as running, which rules out a dead zone of that size or
    // larger.
    knob->anchoredPosition = {0.0f, 1e-4f};
    h.Step();
    EXPECT_TRUE(animator->GetBool("Run"));
    knob->anchoredPosition = {0.0f, 0.0f};
    h.Step();
    EXPECT_FALSE(animator->GetBool("Run"));
}

}  // namespace
