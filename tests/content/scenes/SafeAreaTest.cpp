// A banner along an edge of the screen takes that strip from the interface: every label and
// control of every screen lays out beside it, so nothing a player must read or press is
// under the ad.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "mischief/MischiefGameplay.h"
#include "platform/input/Input.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace {

using scene_test::SceneFixture;

struct BannerCase {
    engine::sdk::admob::AdPosition position;
    bool bottom;  // the strip it covers
};

class SafeArea : public ::testing::TestWithParam<BannerCase> {
protected:
    SceneFixture f;
    int bannerId = 0;

    void ShowBanner() {
        engine::sdk::BannerOnScreen banner;
        banner.network = "AdMob";
        banner.size = engine::sdk::admob::AdSize::Banner();
        banner.position = GetParam().position;
        banner.loaded = true;
        bannerId = f.sdk().overlay().AddBanner(banner, {});
        f.Step(2);
    }

    // The boxes of the banners on the screen, in the interface's frame (pixels, origin
    // bottom-left): the test's own and any the game asked for.
    std::vector<engine::Rect> BannerRects() {
        const auto* input = f.engine().GetService<engine::Input>();
        const engine::Vector2 screen{static_cast<float>(input->screenWidth()),
                                     static_cast<float>(input->screenHeight())};
        std::vector<engine::Rect> rects;
        for (const auto& banner : f.sdk().overlay().banners()) {
            if (!banner.loaded || !banner.visible) continue;
            const engine::sdk::PixelBox box = engine::sdk::BannerBox(banner, screen);
            rects.push_back({engine::Vector2{box.min.x, screen.y - box.max.y},
                             engine::Vector2{box.max.x, screen.y - box.min.y}});
        }
        return rects;
    }

    // Every label and control shown now, by name, that a banner covers in part.
    std::vector<std::string> UnderTheBanner() {
        const std::vector<engine::Rect> banners = BannerRects();
        std::vector<std::string> covered;
        for (const auto& object : f.active().objects()) {
            if (!object->activeInHierarchy()) continue;
            const bool readable = object->GetComponent<engine::Text>() != nullptr ||
                                  object->GetComponent<engine::Selectable>() != nullptr;
            const auto* rect = object->GetComponent<engine::RectTransform>();
            if (!readable || rect == nullptr) continue;
            const engine::Rect r = rect->screenRect();
            for (const engine::Rect& banner : banners) {
                if (r.min.x < banner.max.x - 0.5f && r.max.x > banner.min.x + 0.5f &&
                    r.min.y < banner.max.y - 0.5f && r.max.y > banner.min.y + 0.5f) {
                    covered.push_back(object->name());
                    break;
                }
            }
        }
        return covered;
    }
};

TEST_P(SafeArea, EveryScreenLaysOutBesideTheBanner) {
    using Names = std::vector<std::string>;
    // The boot scene's canvases, then the menu with its settings panel, then play.
    f.Start(0);
    ShowBanner();
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown("PrivacyPolicyCanvas"); }, 4.0));
    EXPECT_EQ(UnderTheBanner(), Names{}) << "privacy policy";

    f.Start(engine::Scenes().GetBuildIndexByName("StoryModeScene"));
    f.Step(2);
    EXPECT_EQ(UnderTheBanner(), Names{}) << "menu";
    f.Tap("SettingsButton");
    ASSERT_TRUE(f.Shown("SettingsPanel"));
    EXPECT_EQ(UnderTheBanner(), Names{}) << "settings";
    f.Tap("RestartButton");  // found where the finger lands: it is above the banner
    EXPECT_TRUE(f.Shown("LoadingCanvas"));
    EXPECT_EQ(UnderTheBanner(), Names{}) << "loading";

    // The mischief mode's opening, its captions, then its play screen and the board.
    f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
    for (int second = 0; second < 6; ++second) {
        f.Advance(1.0);
        EXPECT_EQ(UnderTheBanner(), Names{}) << "mischief cutscene at " << second << " s";
    }
    MischiefGameplay::instance->SkipAllCutscenes();
    f.Step(2);
    EXPECT_EQ(UnderTheBanner(), Names{}) << "mischief play";

    f.Start(engine::Scenes().GetBuildIndexByName("Tutorial"));
    for (int second = 0; second < 6; ++second) {
        f.Advance(1.0);
        EXPECT_EQ(UnderTheBanner(), Names{}) << "tutorial at " << second << " s";
    }

    // Without the banner the interface takes the whole screen again.
    f.sdk().overlay().RemoveBanner(bannerId);
    f.Step(2);
    const auto* input = f.engine().GetService<engine::Input>();
    EXPECT_EQ(GetParam().bottom ? input->coveredBottom() : input->coveredTop(), 0.0f);
}

TEST_P(SafeArea, TheCoveredStripIsTheBannersOwn) {
    f.Start(engine::Scenes().GetBuildIndexByName("StoryModeScene"));
    ShowBanner();
    const auto* input = f.engine().GetService<engine::Input>();
    // 50 units of a phone screen 360 units tall, on a 720-pixel screen.
    EXPECT_EQ(GetParam().bottom ? input->coveredBottom() : input->coveredTop(), 100.0f);
    EXPECT_EQ(GetParam().bottom ? input->coveredTop() : input->coveredBottom(), 0.0f);
}

// The menu's backdrop is drawn on under the banner's strip, so the strip beside the ad shows
// the menu's colour and not the house behind it; its buttons still lay out clear of the ad.
TEST_P(SafeArea, TheMenusBackdropIsDrawnUnderTheBannersStrip) {
    f.Start(engine::Scenes().GetBuildIndexByName("StoryModeScene"));
    ShowBanner();
    f.Step(2);
    const auto* input = f.engine().GetService<engine::Input>();
    const float height = static_cast<float>(input->screenHeight());
    std::optional<engine::UIDrawItem> backdrop;
    for (const engine::UIDrawItem& item : engine::CollectDrawList()) {
        if (item.graphic->sceneObject().name() == "MainMenuPanel") backdrop = item;
    }
    ASSERT_TRUE(backdrop.has_value());
    EXPECT_EQ(backdrop->rect.min.y, 0.0f);
    EXPECT_EQ(backdrop->rect.max.y, height);
    EXPECT_EQ(UnderTheBanner(), std::vector<std::string>{});
    // Presses keep to the safe area: the strip is not the backdrop's.
    const float stripMiddle = GetParam().bottom ? 50.0f : height - 50.0f;
    for (const engine::UIRaycastHit& hit : engine::RaycastAll({5.0f, stripMiddle})) {
        EXPECT_NE(hit.object->name(), "MainMenuPanel");
    }
}

std::string BannerName(const ::testing::TestParamInfo<BannerCase>& info) {
    static const char* const kNames[] = {"Bottom", "Top", "BottomLeft"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Banner, SafeArea,
                         ::testing::Values(BannerCase{engine::sdk::admob::AdPosition::Bottom, true},
                                           BannerCase{engine::sdk::admob::AdPosition::Top, false},
                                           BannerCase{engine::sdk::admob::AdPosition::BottomLeft,
                                                      true}),
                         BannerName);

}  // namespace
