#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"

using namespace engine;

namespace {

class UiLayoutTest : public ::testing::Test, public ui_test::UiFixture {};

void ExpectRect(const Rect& r, Rect expected, const char* what) {
    EXPECT_NEAR(r.min.x, expected.min.x, 1e-3f) << what;
    EXPECT_NEAR(r.min.y, expected.min.y, 1e-3f) << what;
    EXPECT_NEAR(r.max.x, expected.max.x, 1e-3f) << what;
    EXPECT_NEAR(r.max.y, expected.max.y, 1e-3f) << what;
}

TEST_F(UiLayoutTest, CanvasScalerFollowsWidthHeightOrABlend) {
    struct Case {
        int width, height;
        float match;
        float expected;
    };
    // Reference 800 x 600.
    const Case cases[] = {
        {1600, 1200, 0.0f, 2.0f},       {1600, 600, 0.0f, 2.0f},  // width only
        {1600, 600, 1.0f, 1.0f},                                  // height only
        {3200, 600, 0.5f, 2.0f},         // halfway between 4x and 1x in log space
        {400, 2400, 0.5f, 1.41421356f},  // halfway between 0.5x and 4x
    };
    Canvas* made = nullptr;
    MakeCanvas("Canvas", 0, &made);
    ASSERT_NE(made, nullptr);
    Canvas& canvas = *made;
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    for (const Case& k : cases) {
        canvas.matchWidthOrHeight = k.match;
        const float f =
            canvas.ScaleFactorFor({static_cast<float>(k.width), static_cast<float>(k.height)});
        EXPECT_NEAR(f, k.expected, 1e-4f) << k.width << "x" << k.height << " match " << k.match;
    }
}

TEST_F(UiLayoutTest, ScreenRectsFollowAnchorsPivotsScaleAndTheCanvasFactor) {
    Canvas* made = nullptr;
    SceneObject& c = MakeCanvas("Canvas", 0, &made);
    ASSERT_NE(made, nullptr);
    Canvas& canvas = *made;
    canvas.scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {640, 360};  // the 1280 x 720 screen: factor 2
    SceneObject& panel = h.scene().CreateObject("Panel", &c.transform());
    auto& prt = panel.AddComponent<RectTransform>();
    prt.anchorMin = {1, 1};  // the upper-right corner, centred pivot
    prt.anchorMax = {1, 1};
    prt.anchoredPosition = {-100, -50};
    prt.sizeDelta = {100, 60};
    SceneObject& fill = FullScreen("Fill", panel);
    fill.GetComponent<RectTransform>()->sizeDelta = {-20, -20};  // 10-unit margins
    SceneObject& corner = Element("Corner", panel, {0, 0}, {10, 10});
    ExpectRect(prt.screenRect(), {{980, 560}, {1180, 680}}, "panel");
    ExpectRect(fill.GetComponent<RectTransform>()->screenRect(), {{1000, 580}, {1160, 660}},
               "fill");
    ExpectRect(corner.GetComponent<RectTransform>()->screenRect(), {{980, 560}, {1000, 580}},
               "corner");

    // Scaling the panel by 0.5 shrinks it and its children about its pivot (1080, 620).
    panel.transform().SetLocalScale({0.5f, 0.5f, 1.0f});
    ExpectRect(prt.screenRect(), {{1030, 590}, {1130, 650}}, "scaled panel");
    ExpectRect(corner.GetComponent<RectTransform>()->screenRect(), {{1030, 590}, {1040, 600}},
               "scaled corner");
    EXPECT_EQ(corner.GetComponent<RectTransform>()->screenScale(), Vector2(1.0f, 1.0f));

    // Placing the pivot on a screen point moves the element through its anchored position.
    prt.SetScreenPivot({640, 360});
    EXPECT_EQ(prt.screenPivot(), Vector2(640, 360));
    EXPECT_EQ(prt.anchoredPosition, Vector2(-320, -180));

    // The canvas follows the screen size that the window layer sets.
    input.SetScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(canvas.currentScaleFactor(), 4.0f);
    EXPECT_EQ(canvas.size(), Vector2(640, 360));
}

}  // namespace
