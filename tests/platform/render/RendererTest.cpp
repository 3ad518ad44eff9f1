// The renderer draws into a real GL context; the tests read the picture back.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "RenderTestScene.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/GraphicsQuality.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelRenderer.h"
#include "platform/render/UiDraw.h"
#include "platform/render/UiPainter.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

using engine::MeshRenderer;
using engine::MeshShape;
using engine::Vector3;
using engine::Vector4;
using testing_support::Brightness;
using testing_support::OffscreenRender;

namespace {

engine::SceneObject& AddShape(engine::Scene& scene, MeshShape shape, Vector3 at, Vector4 color) {
    engine::SceneObject& o = scene.CreateObject("shape");
    o.transform().SetPosition(at);
    o.AddComponent<MeshRenderer>(shape, color);
    return o;
}

// A canvas over the whole screen.
engine::SceneObject& AddCanvas(engine::Scene& scene) {
    engine::SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    return canvas;
}

// A plain image on `canvas` over the whole screen.
engine::Image& AddImage(engine::Scene& scene, engine::SceneObject& canvas, const char* name,
                        engine::Color color) {
    engine::SceneObject& o = scene.CreateObject(name, &canvas.transform());
    o.AddComponent<engine::RectTransform>().StretchToParent();
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

// A plain image on `canvas`, `size` pixels, at `anchor` (0..1 across and up the screen).
engine::Image& AddImage(engine::Scene& scene, engine::SceneObject& canvas, const char* name,
                        engine::Color color, engine::Vector2 anchor, engine::Vector2 size) {
    engine::SceneObject& o = scene.CreateObject(name, &canvas.transform());
    auto& rect = o.AddComponent<engine::RectTransform>();
    rect.AnchorAt(anchor);
    rect.sizeDelta = size;
    auto& image = o.AddComponent<engine::Image>();
    image.color = color;
    return image;
}

}  // namespace

TEST_F(OffscreenRender, SkyIsBlueAboveAndWarmAtTheHorizon) {
    renderer().fallbackView.position = {0, 1, 0};
    const engine::PixelImage image = Frame();
    const glm::u8vec4 top = image.At(kWidth / 2, 2);
    const glm::u8vec4 middle = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(top.b, top.r + 30) << "the top of the sky is blue";
    EXPECT_GT(middle.r, top.r + 30) << "the horizon is warmer than the zenith";
    EXPECT_EQ(top.a, 255);
}

TEST_F(OffscreenRender, BoxIsLitFromAboveAndKeepsItsColour) {
    renderer().light.direction = {0, -1, 0};
    renderer().fallbackView.position = {0, 2.5f, -3.0f};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, -2.5f, 3.0f});
    h().Build([](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 0, 0}, {0.9f, 0.3f, 0.25f, 1})
            .transform()
            .SetLocalScale(Vector3(1.5f));
    });
    const engine::PixelImage image = Frame();
    // Scan the middle column: the top face (in full light) sits above the front face.
    int brightest = 0;
    int darkest = 3 * 255;
    for (int y = kHeight / 4; y < kHeight * 3 / 4; ++y) {
        const glm::u8vec4 c = image.At(kWidth / 2, y);
        if (c.r <= c.g + 40) continue;  // not the red box
        brightest = std::max(brightest, Brightness(c));
        darkest = std::min(darkest, Brightness(c));
    }
    EXPECT_GT(brightest - darkest, 60) << "the lit face is clearly brighter than the side";
    const glm::u8vec4 centre = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, centre.g + 40) << "the box keeps its red";
    EXPECT_GT(centre.r, centre.b + 40);
}

TEST_F(OffscreenRender, EveryShapeFacesTheCameraAndRightIsRight) {
    // Each shape alone, on the right side of the view: it must cover pixels there (its
    // faces are not culled away) and none on the left (the view is not mirrored).
    for (MeshShape shape : {MeshShape::Box, MeshShape::Sphere, MeshShape::Capsule,
                            MeshShape::Cylinder, MeshShape::Plane}) {
        SCOPED_TRACE(static_cast<int>(shape));
        engine::SceneObject* object = nullptr;
        h().Build([&](engine::Scene& s) {
            object = &AddShape(s, shape, {1.2f, 0, 3}, {0.1f, 0.8f, 0.2f, 1});
            // The plane lies flat; tip it towards the camera.
            if (shape == MeshShape::Plane) object->transform().SetEulerAngles({-90, 0, 0});
        });
        renderer().fallbackView.position = {0, 0, 0};
        const engine::PixelImage image = Frame();
        const auto green = [](const glm::u8vec4& c) { return c.g > c.r + 60 && c.g > c.b + 60; };
        EXPECT_TRUE(green(image.At(kWidth * 3 / 4, kHeight / 2))) << "drawn on the right";
        EXPECT_FALSE(green(image.At(kWidth / 4, kHeight / 2))) << "nothing on the left";
        engine::Destroy(*object);
        h().Step();
    }
}

TEST_F(OffscreenRender, UiShowsButtonsInTheirStatesFillsAndGroupAlpha) {
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    input.SetScreenSize(kWidth, kHeight);
    const engine::Color blue{0.2f, 0.4f, 0.95f, 1};
    engine::Button* play = nullptr;
    h().Build([&](engine::Scene& s) {
        engine::SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        // Elements by their lower-left corner, in pixels from the bottom-left of the screen.
        const auto element = [&](const char* name, engine::Vector2 at, engine::Vector2 size,
                                 engine::SceneObject& parent) -> engine::SceneObject& {
            engine::SceneObject& o = s.CreateObject(name, &parent.transform());
            auto& rt = o.AddComponent<engine::RectTransform>();
            rt.AnchorAt({0, 0});
            rt.anchoredPosition = at;
            rt.sizeDelta = size;
            return o;
        };
        const auto button = [&](const char* name, engine::Vector2 at) -> engine::Button& {
            engine::SceneObject& o = element(name, at, {240, 70}, canvas);
            o.AddComponent<engine::Image>().color = blue;
            auto& b = o.AddComponent<engine::Button>();
            engine::SceneObject& label = element("Label", {0, 0}, {240, 70}, o);
            auto& text = label.AddComponent<engine::Text>();
            text.text = "PLAY";
            text.fontSize = 40;
            text.color = {1, 1, 1, 1};
            text.alignment = engine::TextAlignment::MiddleCenter;
            text.raycastTarget = false;
            return b;
        };
        play = &button("Play", {40, 150});
        button("Locked", {40, 60}).interactable = false;
        auto& bar = element("Bar", {40, 10}, {240, 30}, canvas).AddComponent<engine::Image>();
        bar.color = {0.95f, 0.3f, 0.3f, 1};
        bar.type = engine::ImageType::Filled;
        bar.SetFillAmount(0.5f);
        engine::SceneObject& hidden = element("Hidden", {290, 10}, {30, 220}, canvas);
        hidden.AddComponent<engine::CanvasGroup>().alpha = 0.0f;
        hidden.AddComponent<engine::Image>().color = {1, 0, 0, 1};
    });
    // PixelImage rows count from the top; the UI's from the bottom.
    const auto at = [](const engine::PixelImage& image, int x, int yUp) {
        return image.At(x, kHeight - 1 - yUp);
    };
    engine::PixelImage image = Frame();
    const glm::u8vec4 face = at(image, 50, 200);
    EXPECT_NEAR(face.r, 51, 4);
    EXPECT_NEAR(face.b, 242, 4);
    EXPECT_GT(std::abs(at(image, 41, 219).r - face.r), 30) << "the corners are rounded";
    int white = 0;
    for (int y = 160; y < 210; ++y) {
        for (int x = 110; x < 210; ++x) white += Brightness(at(image, x, y)) > 700 ? 1 : 0;
    }
    EXPECT_GT(white, 150) << "the label's glyphs are drawn";
    const glm::u8vec4 locked = at(image, 50, 110);
    EXPECT_LT(locked.b, face.b - 40) << "a button that cannot be used is faded";
    const glm::u8vec4 filled = at(image, 80, 25);
    const glm::u8vec4 empty = at(image, 240, 25);
    EXPECT_GT(filled.r, filled.b + 100) << "the filled half shows";
    EXPECT_LT(empty.r, empty.b + 40) << "the rest is left open";
    const glm::u8vec4 faded = at(image, 305, 120);
    EXPECT_FALSE(faded.r > 200 && faded.g < 60) << "a group at alpha 0 is invisible";

    int clicks = 0;
    play->onClick.AddListener([&] { ++clicks; });
    input.InjectTouch(1, engine::TouchPhase::Began, {60, 190});
    image = Frame();
    EXPECT_LT(at(image, 50, 200).b, face.b - 30) << "a held button darkens";
    input.InjectTouch(1, engine::TouchPhase::Ended, {60, 190});
    h().Step();
    EXPECT_EQ(clicks, 1);
}

// A backdrop that hides the whole frame lets the renderer leave out the view behind it; the
// picture must not show that it did, and anything short of a full opaque cover keeps the view.
TEST_F(OffscreenRender, OnlyAFullOpaqueBackdropHidesTheView) {
    struct Case {
        const char* name;
        float alpha;
        const char* sprite;
        float narrower;  // pixels, half on each side
        bool hidesView;
    };
    const Case cases[] = {
        {"opaque over the whole frame", 1.0f, "", 0.0f, true},
        {"translucent", 0.9f, "", 0.0f, false},
        {"rounded corners", 1.0f, "Panel", 0.0f, false},
        {"a pixel short of the edges", 1.0f, "", 2.0f, false},
    };
    const engine::Color backdropColor{0.37f, 0.22f, 0.48f, 1};
    const glm::u8vec4 backdropPixel{94, 56, 122, 255};  // the colour in 8 bits
    const engine::Color buttonColor{0.1f, 0.8f, 0.3f, 1};
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    input.SetScreenSize(kWidth, kHeight);
    renderer().fallbackView.position = {0, 1, -3};
    engine::Image* backdrop = nullptr;
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 1, 0}, {0.9f, 0.3f, 0.25f, 1});
        engine::SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        const auto element = [&](const char* name) -> engine::RectTransform& {
            engine::SceneObject& o = s.CreateObject(name, &canvas.transform());
            return o.AddComponent<engine::RectTransform>();
        };
        // Under the backdrop: must never show through a cover.
        auto& under = element("Under");
        under.AnchorAt({0, 0});
        under.sizeDelta = {60, 60};
        under.sceneObject().AddComponent<engine::Image>().color = {1, 1, 0, 1};
        auto& back = element("Backdrop");
        back.StretchToParent();
        backdrop = &back.sceneObject().AddComponent<engine::Image>();
        auto& button = element("OnTop");
        button.AnchorAt({0.5f, 0.5f});
        button.sizeDelta = {40, 40};
        button.sceneObject().AddComponent<engine::Image>().color = buttonColor;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backdrop->color = backdropColor;
        backdrop->color.a = c.alpha;
        backdrop->sprite = c.sprite;
        backdrop->sceneObject().GetComponent<engine::RectTransform>()->sizeDelta = {-c.narrower, 0};
        const engine::PixelImage image = Frame();
        const glm::u8vec4 centre = image.At(kWidth / 2, kHeight / 2);
        EXPECT_EQ(centre.g, 204) << "what is drawn after the backdrop shows";
        int unlike = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (std::abs(x - kWidth / 2) < 24 && std::abs(y - kHeight / 2) < 24) continue;
                unlike += image.At(x, y) != backdropPixel ? 1 : 0;
            }
        }
        if (c.hidesView) {
            EXPECT_EQ(unlike, 0) << "every pixel is the backdrop's colour";
        } else {
            EXPECT_GT(unlike, 0) << "the view shows where the backdrop leaves it open";
        }
    }
}

TEST_F(OffscreenRender, AnOverlayCoveringTheFrameHidesTheViewAndTheInterfaceUnderIt) {
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    input.SetScreenSize(kWidth, kHeight);
    renderer().fallbackView.position = {0, 1, -3};
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 1, 0}, {0.9f, 0.3f, 0.25f, 1});
        engine::SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        engine::SceneObject& corner = s.CreateObject("Corner", &canvas.transform());
        auto& rect = corner.AddComponent<engine::RectTransform>();
        rect.AnchorAt({0, 0});
        rect.sizeDelta = {60, 60};
        corner.AddComponent<engine::Image>().color = {1, 1, 0, 1};
    });
    bool covering = false;
    const Vector4 coverColor{0.05f, 0.05f, 0.08f, 1.0f};
    const glm::u8vec4 coverPixel{13, 13, 20, 255};  // the colour in 8 bits
    const float w = static_cast<float>(kWidth);
    const float hgt = static_cast<float>(kHeight);
    renderer().SetOverlay(
        [&](engine::UiPainter& p) {
            p.Rect({w / 2 - 10, hgt / 2 - 10}, {w / 2 + 10, hgt / 2 + 10}, {0.1f, 0.8f, 0.3f, 1});
        },
        [&]() -> std::optional<Vector4> {
            if (covering) return coverColor;
            return std::nullopt;
        });
    for (const bool cover : {false, true}) {
        SCOPED_TRACE(cover ? "covered" : "open");
        covering = cover;
        const engine::PixelImage image = Frame();
        EXPECT_EQ(image.At(kWidth / 2, kHeight / 2).g, 204) << "the overlay itself shows";
        int unlike = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (std::abs(x - kWidth / 2) < 14 && std::abs(y - kHeight / 2) < 14) continue;
                unlike += image.At(x, y) != coverPixel ? 1 : 0;
            }
        }
        if (cover) {
            EXPECT_EQ(unlike, 0) << "neither the view nor the interface shows under the cover";
            EXPECT_EQ(renderer().viewWidth(), 0);
        } else {
            EXPECT_GT(unlike, 0);
            EXPECT_EQ(image.At(2, kHeight - 3), glm::u8vec4(255, 255, 0, 255));
            EXPECT_GT(renderer().viewWidth(), 0);
        }
    }
}

// A covered frame is the backdrop and what the interface paints over it: the same menu gives
// the same picture, and whatever changes (a colour, a moved panel, the backdrop, the cover
// lifted and put back) shows in the very next frame.
TEST_F(OffscreenRender, ACoveredFrameShowsEveryChangeAtOnce) {
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    input.SetScreenSize(kWidth, kHeight);
    renderer().fallbackView.position = {0, 1, -3};
    engine::Image* backdrop = nullptr;
    engine::Image* panel = nullptr;
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 1, 0}, {0.9f, 0.3f, 0.25f, 1});
        engine::SceneObject& canvas = AddCanvas(s);
        backdrop = &AddImage(s, canvas, "Backdrop", {0.37f, 0.22f, 0.48f, 1});
        panel = &AddImage(s, canvas, "Panel", {0.1f, 0.8f, 0.3f, 1}, {0.5f, 0.5f}, {40, 40});
    });
    const auto centre = [](const engine::PixelImage& image) {
        return image.At(kWidth / 2, kHeight / 2);
    };
    const auto corner = [](const engine::PixelImage& image) { return image.At(4, 4); };

    const engine::PixelImage first = Frame();
    const engine::PixelImage again = Frame();
    EXPECT_EQ(again.rgba, first.rgba) << "the same menu, the same picture";
    EXPECT_EQ(centre(again), (glm::u8vec4{26, 204, 77, 255}));

    panel->color = {0.9f, 0.9f, 0.1f, 1};
    EXPECT_EQ(centre(Frame()), (glm::u8vec4{230, 230, 26, 255})) << "a new colour";
    panel->sceneObject().GetComponent<engine::RectTransform>()->anchoredPosition = {-100, 0};
    const engine::PixelImage moved = Frame();
    EXPECT_EQ(centre(moved), (glm::u8vec4{94, 56, 122, 255})) << "the panel left the middle";
    int panelPixels = 0;
    for (int x = 0; x < kWidth / 2; ++x) {
        panelPixels += moved.At(x, kHeight / 2) == glm::u8vec4{230, 230, 26, 255} ? 1 : 0;
    }
    EXPECT_GT(panelPixels, 10) << "the panel is drawn where it went";

    backdrop->color = {0.2f, 0.4f, 0.6f, 1};
    EXPECT_EQ(corner(Frame()), (glm::u8vec4{51, 102, 153, 255})) << "a new backdrop colour";

    backdrop->color.a = 0.5f;  // no longer a cover: the view shows through
    const engine::PixelImage open = Frame();
    EXPECT_NE(corner(open), (glm::u8vec4{51, 102, 153, 255}));
    backdrop->color.a = 1.0f;
    EXPECT_EQ(corner(Frame()), (glm::u8vec4{51, 102, 153, 255})) << "covered again";
    const engine::PixelImage standing = Frame();
    EXPECT_EQ(Frame().rgba, standing.rgba);
    EXPECT_EQ(corner(Frame()), (glm::u8vec4{51, 102, 153, 255}));
}

// A cutscene's fade and the dim behind a panel are translucent curtains over the whole frame.
// A black one is painted by dimming the view's light as the view is drawn and the colours of
// the interface under it (the frame is not blended over once more); any other colour is blended
// as before. Either way the picture must be the one the blend gives: the lit shapes with their
// shadow, the sky, a blended marker with its white ring, the interface under the curtain and a
// menu's opaque backdrop alike, at each level. (A sunlit pixel brighter than white fades from
// its own light, not from white: it is left out.)
TEST_F(OffscreenRender, AFadeCurtainLooksBlendedOverTheFrame) {
    auto& input = h().engine().AddService<engine::Input>();
    h().engine().AddService<engine::EventSystem>(input);
    input.SetScreenSize(kWidth, kHeight);
    auto& app = h().engine().AddService<engine::ApplicationService>();
    renderer().light.direction = engine::Normalized(Vector3{0.4f, -1.0f, 0.3f});
    renderer().fallbackView.position = {0, 1.2f, -3};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, -0.25f, 1});
    engine::Image* curtain = nullptr;
    engine::Image* under = nullptr;
    engine::Image* backdrop = nullptr;
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 0.5f, 0}, {0.9f, 0.3f, 0.25f, 1});
        AddShape(s, MeshShape::Box, {0, -0.05f, 0}, {0.8f, 0.8f, 0.7f, 1})
            .transform()
            .SetLocalScale({6, 0.1f, 6});
        engine::SceneObject& marked = s.CreateObject("Marked");
        marked.transform().SetPosition({0.8f, 0, 0.5f});
        auto& marker = marked.AddComponent<engine::Billboard>();
        marker.offset = {0, 1.4f, 0};
        marker.bob = 0.0f;  // the same place in every frame
        engine::SceneObject& canvas = AddCanvas(s);
        backdrop = &AddImage(s, canvas, "Backdrop", {0.37f, 0.22f, 0.48f, 1});
        under = &AddImage(s, canvas, "Under", {0.9f, 0.8f, 0.2f, 1}, {0, 0}, {60, 60});
        curtain = &AddImage(s, canvas, "Curtain", {1, 1, 1, 1});
        AddImage(s, canvas, "Panel", {0.1f, 0.8f, 0.3f, 1}, {0.5f, 0.5f}, {40, 40});
    });
    const auto shownThrough = [&]() -> std::optional<float> {
        const engine::BlackCurtains curtains =
            engine::FindBlackCurtains(engine::CollectDrawList(), 0, kWidth, kHeight);
        if (curtains.shown.empty()) return std::nullopt;
        return curtains.underFirst;
    };
    for (const int level : {0, 2}) {
        app.SetQualityLevel(level);
        for (const Vector4 color : {Vector4{0, 0, 0, 1}, Vector4{0.09f, 0.08f, 0.14f, 1}}) {
            // Under the curtain: the view alone, the view and a yellow square, or a menu.
            for (const int beneath : {0, 1, 2}) {
                under->SetEnabled(beneath > 0);
                backdrop->SetEnabled(beneath == 2);
                curtain->SetEnabled(false);
                const engine::PixelImage open = Frame();
                curtain->SetEnabled(true);
                for (const float alpha : {0.35f, 0.8f}) {
                    const bool black = color.r == 0.0f;
                    SCOPED_TRACE(testing::Message()
                                 << "level " << level << (black ? ", black" : ", night")
                                 << ", alpha " << alpha << ", beneath " << beneath);
                    curtain->color = {color.r, color.g, color.b, alpha};
                    const std::optional<float> shown = shownThrough();
                    if (black) {
                        ASSERT_TRUE(shown.has_value()) << "the view dims its own light";
                        EXPECT_NEAR(*shown, 1.0f - alpha, 0.5f / 255.0f);
                    } else {
                        EXPECT_FALSE(shown.has_value()) << "the curtain is blended over";
                    }
                    const engine::PixelImage faded = Frame();
                    int worst = 0;
                    for (int y = 0; y < kHeight; ++y) {
                        for (int x = 0; x < kWidth; ++x) {
                            if (std::abs(x - kWidth / 2) < 24 && std::abs(y - kHeight / 2) < 24) {
                                continue;  // the panel over the curtain
                            }
                            const glm::u8vec4 was = open.At(x, y);
                            const glm::u8vec4 now = faded.At(x, y);
                            if (std::max({was.r, was.g, was.b}) == 255) continue;
                            for (int c = 0; c < 3; ++c) {
                                const float blended = alpha * color[c] * 255.0f +
                                                      (1.0f - alpha) * static_cast<float>(was[c]);
                                const float off = std::abs(static_cast<float>(now[c]) - blended);
                                worst = std::max(worst, static_cast<int>(off + 0.5f));
                            }
                        }
                    }
                    EXPECT_LE(worst, 2) << "every pixel as the curtain blended over it would be";
                    EXPECT_EQ(faded.At(kWidth / 2, kHeight / 2).g, 204) << "the panel shows";
                }
            }
        }
    }
    backdrop->SetEnabled(false);
    curtain->color = {0, 0, 0, 0};
    EXPECT_FALSE(shownThrough().has_value()) << "a clear curtain leaves the view as it is";
    curtain->color = {0, 0, 0, 1};
    EXPECT_FALSE(shownThrough().has_value()) << "a full one covers the frame";
}

TEST_F(OffscreenRender, CaptureWritesThePictureOnceItsTimeComes) {
    const auto path = std::filesystem::temp_directory_path() / "mc_render_capture.png";
    std::filesystem::remove(path);
    renderer().CaptureAt(path.string(), 0.05);
    renderer().drawEveryFrame = false;
    h().Step(2);  // 2 / 90 s: not yet
    EXPECT_FALSE(renderer().captureDone());
    EXPECT_FALSE(std::filesystem::exists(path));
    h().Step(3);
    ASSERT_TRUE(renderer().captureDone());
    EXPECT_EQ(renderer().captureError(), "");
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);

    renderer().CaptureAt("/nonexistent-folder/picture.png", 0.0);
    h().Step();
    EXPECT_NE(renderer().captureError(), "") << "a failed write is reported, not thrown";
}

TEST_F(OffscreenRender, TheFamilyIsDrawnFromItsModelsWithFacesOfTheirOwn) {
    // Granny, the toddler and the dog side by side facing the camera, the baby on a stool in
    // front: each covers its own place in the picture, and no two are in the same colours.
    renderer().fallbackView.position = {0, 0.9f, -2.6f};
    h().Build([](engine::Scene& s) {
        const auto figure = [&](const char* file, Vector3 at, float yaw, float height,
                                engine::FigureBuild build) {
            engine::SceneObject& o = s.CreateObject(file);
            o.transform().SetPositionAndRotation(at, engine::Euler(0, yaw, 0));
            auto& f = o.AddComponent<engine::CharacterFigure>();
            f.model = file;
            f.height = height;
            f.build = build;
        };
        figure("granny.glb", {-0.6f, 0, 0}, 180, 1.7f, engine::FigureBuild::Person);
        figure("toddler.glb", {0.15f, 0, -0.4f}, 180, 0.75f, engine::FigureBuild::Person);
        figure("dog.glb", {0.75f, 0, 0}, 150, 0.7f, engine::FigureBuild::FourLegged);
        engine::SceneObject& baby = s.CreateObject("Baby");
        baby.transform().SetPositionAndRotation({-0.05f, 0.25f, -1.2f}, engine::Euler(-60, 180, 0));
        auto& picture = baby.AddComponent<engine::ModelRenderer>();
        picture.model = "baby.glb";
        picture.clip = "Idle";
        picture.fitBox = Vector3{0.3f, 0.25f, 0.5f};
    });
    const engine::PixelImage image = Frame();
    if (const char* keep = std::getenv("MC_TEST_PICTURES")) {
        engine::WritePng(image, std::string(keep) + "/family.png");
    }
    const glm::u8vec4 sky = image.At(kWidth / 2, 4);
    const glm::u8vec4 granny = image.At(kWidth / 2 - 45, kHeight / 2 - 10);
    const glm::u8vec4 dog = image.At(kWidth / 2 + 62, kHeight * 3 / 4);
    const auto differ = [](glm::u8vec4 a, glm::u8vec4 b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    };
    EXPECT_GT(differ(granny, sky), 60) << "Granny stands in the middle of her place";
    EXPECT_GT(differ(dog, sky), 60) << "the dog stands in his";
    EXPECT_GT(differ(granny, dog), 60) << "in colours of their own";
}

// At the lowest level the family is drawn from the coarser body each model carries: under half
// the triangles, standing in the same place at the same height.
TEST_F(OffscreenRender, TheLowestLevelDrawsTheFamilyFromTheirCoarserBodies) {
    h().engine().AddService<engine::ApplicationService>(engine::ApplicationSettings{});
    renderer().fallbackView.position = {0, 0.9f, -2.6f};
    renderer().SetShadowMapSize(0);
    h().Build([](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Granny");
        o.transform().SetPositionAndRotation({0, 0, 0}, engine::Euler(0, 180, 0));
        auto& f = o.AddComponent<engine::CharacterFigure>();
        f.model = "granny.glb";
        f.height = 1.7f;
        f.build = engine::FigureBuild::Person;
    });
    // The rows and columns her pixels span, against the sky.
    struct Span {
        int top = kHeight, bottom = -1, left = kWidth, right = -1;
    };
    const auto span = [](const engine::PixelImage& image) {
        const glm::u8vec4 sky = image.At(4, 4);
        Span s;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const glm::u8vec4 c = image.At(x, y);
                if (std::abs(c.r - sky.r) + std::abs(c.g - sky.g) + std::abs(c.b - sky.b) < 60) {
                    continue;
                }
                s = {std::min(s.top, y), std::max(s.bottom, y), std::min(s.left, x),
                     std::max(s.right, x)};
            }
        }
        return s;
    };
    engine::QualitySettings::SetQualityLevel(2);
    const Span fine = span(Frame());
    const std::int64_t fineTriangles = renderer().lastFrameCounts().triangles;
    engine::QualitySettings::SetQualityLevel(0);
    const Span coarse = span(Frame());
    const std::int64_t coarseTriangles = renderer().lastFrameCounts().triangles;
    // Her body is 2,420 triangles, its coarser copy 1,088; the sky is the same in both.
    EXPECT_GT(fineTriangles - coarseTriangles, 1000);
    ASSERT_GE(fine.bottom, 0) << "Granny is in the picture";
    // The lower level's view is half the size: a pixel or two either way.
    EXPECT_NEAR(coarse.top, fine.top, 3);
    EXPECT_NEAR(coarse.bottom, fine.bottom, 3);
    EXPECT_NEAR(coarse.left, fine.left, 3);
    EXPECT_NEAR(coarse.right, fine.right, 3);
}

TEST_F(OffscreenRender, WhatIsHeldInFrontOfTheViewIsNeverHiddenByTheScene) {
    // A green wall 0.12 m before the camera, and two of the cat's paws 0.2 m out, behind it:
    // the left one drawn in front of the view shows over the wall; the right one, drawn as
    // part of the scene, does not.
    renderer().fallbackView.position = {0, 1, 0};
    renderer().fallbackView.nearClip = 0.05f;
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, 1, 0.12f}, {0.1f, 0.8f, 0.2f, 1})
            .transform()
            .SetLocalScale({2.0f, 2.0f, 0.02f});
        for (const float x : {-0.08f, 0.08f}) {
            engine::SceneObject& paw = s.CreateObject("Paw");
            paw.transform().SetPosition({x, 0.98f, 0.2f});  // pointing forwards from its elbow
            auto& drawn = paw.AddComponent<engine::ModelRenderer>();
            drawn.model = "cat_paws.glb";
            drawn.mesh = "CatPaw";
            drawn.inFrontOfView = x < 0.0f;
        }
    });
    const engine::PixelImage image = Frame();
    if (const char* keep = std::getenv("MC_TEST_PICTURES")) {
        engine::WritePng(image, std::string(keep) + "/paws.png");
    }
    int notWallLeft = 0;
    int notWallRight = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            if (c.g > c.r + 40) continue;  // the green wall
            (x < kWidth / 2 ? notWallLeft : notWallRight) += 1;
        }
    }
    EXPECT_GT(notWallLeft, kWidth * kHeight / 50) << "the paw in front of the view is seen";
    EXPECT_EQ(notWallRight, 0) << "the scene's paw stays behind the wall";
}

TEST_F(OffscreenRender, TheKeyLightCastsAShadowThatTheLowestQualityLeavesOut) {
    // A slab in the sun above a floor: the floor in its shadow is darker than beside it.
    renderer().light.direction = {1, -1, 0};
    renderer().fallbackView.position = {0, 4.0f, -0.01f};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, -1, 0.001f});
    h().Build([](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, -0.05f, 0}, {0.8f, 0.8f, 0.8f, 1})
            .GetComponent<MeshRenderer>()
            ->size = {8, 0.1f, 8};
        engine::SceneObject& slab =
            AddShape(s, MeshShape::Box, {-1.0f, 1.5f, 0}, {0.2f, 0.4f, 0.9f, 1});
        slab.GetComponent<MeshRenderer>()->size = {0.6f, 0.05f, 0.6f};
    });
    // Seen from straight above, the sun's slant throws the slab's shadow clear of the slab.
    renderer().SetShadowMapSize(512);
    engine::PixelImage image = Frame();
    int shadowed = 3 * 255;
    int lit = 0;
    for (int y = kHeight / 2 - 10; y <= kHeight / 2 + 10; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            if (c.b > c.r + 40) continue;  // the blue slab itself
            shadowed = std::min(shadowed, Brightness(c));
            lit = std::max(lit, Brightness(c));
        }
    }
    EXPECT_GT(lit - shadowed, 60) << "a shadow darkens the floor";

    renderer().SetShadowMapSize(0);
    image = Frame();
    int least = 3 * 255;
    int most = 0;
    for (int y = kHeight / 2 - 10; y <= kHeight / 2 + 10; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            if (c.b > c.r + 40) continue;
            least = std::min(least, Brightness(c));
            most = std::max(most, Brightness(c));
        }
    }
    EXPECT_LT(most - least, 20) << "without a shadow map the floor is evenly lit";
}

namespace {

// The pixels of `image` in the shadow on a lit floor: clearly darker than the brightest floor
// pixel (the blue slab itself left out).
std::vector<bool> ShadowedPixels(const engine::PixelImage& image) {
    int lit = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            if (c.b <= c.r + 40) lit = std::max(lit, Brightness(c));
        }
    }
    std::vector<bool> shadowed;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            shadowed.push_back(c.b <= c.r + 40 && Brightness(c) < lit - 40);
        }
    }
    return shadowed;
}

int Count(const std::vector<bool>& pixels) {
    return static_cast<int>(std::count(pixels.begin(), pixels.end(), true));
}

int Shared(const std::vector<bool>& a, const std::vector<bool>& b) {
    int both = 0;
    for (std::size_t i = 0; i < a.size(); ++i) both += a[i] && b[i] ? 1 : 0;
    return both;
}

}  // namespace

// A box whose faces in view all turn from the key light skips the shadow map; one whose face
// in view takes the light keeps the shadows on it, however the box is turned or sized to make
// the same wall.
TEST_F(OffscreenRender, AWallInTheSunKeepsTheShadowOnItHoweverItIsTurned) {
    // The sun straight on to the wall's face in view, and on to none of the others.
    renderer().light.direction = {0, 0, 1};
    // Close in front of the wall's sunny side, the wall filling the view; the caster hangs
    // behind the camera and throws its shadow on the middle of the wall.
    renderer().fallbackView.position = {0, 1.0f, -1.0f};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, 0, 1});
    renderer().SetShadowMapSize(512);
    struct Turn {
        Vector3 euler;  // degrees
        Vector3 size;   // the box's own, making a wall 3 wide, 2 high and 0.1 thick
    };
    const Turn turns[] = {
        {{0, 0, 0}, {3, 2, 0.1f}},   {{0, 180, 0}, {3, 2, 0.1f}}, {{180, 0, 0}, {3, 2, 0.1f}},
        {{0, 0, 180}, {3, 2, 0.1f}}, {{0, 90, 0}, {0.1f, 2, 3}},  {{0, -90, 0}, {0.1f, 2, 3}},
        {{90, 0, 0}, {3, 0.1f, 2}},  {{0, 90, 90}, {2, 0.1f, 3}},
    };
    std::optional<engine::PixelImage> first;
    for (const Turn& t : turns) {
        h().Build([&](engine::Scene& s) {
            engine::SceneObject& wall =
                AddShape(s, MeshShape::Box, {0, 1.0f, 0}, {0.85f, 0.8f, 0.7f, 1});
            wall.transform().SetRotation(engine::Euler(t.euler.x, t.euler.y, t.euler.z));
            wall.GetComponent<MeshRenderer>()->size = t.size;
            AddShape(s, MeshShape::Box, {0, 1.0f, -1.6f}, {0.2f, 0.4f, 0.9f, 1})
                .GetComponent<MeshRenderer>()
                ->size = {0.6f, 0.6f, 0.05f};
        });
        Frame();
        const engine::PixelImage image = Frame();
        const std::string turn = "turned " + std::to_string(t.euler.x) + " " +
                                 std::to_string(t.euler.y) + " " + std::to_string(t.euler.z);
        EXPECT_LT(Brightness(image.At(kWidth / 2, kHeight / 2)) + 60, Brightness(image.At(10, 10)))
            << "the shadow on the wall, " << turn;
        if (!first) {
            first = image;
        } else {
            EXPECT_TRUE(first->rgba == image.rgba) << "the same wall, " << turn;
        }
    }
}

// What stands still is kept in the shadow map from frame to frame, and what moves is drawn
// over it each frame: a caster that stood still and then moves takes its shadow along and
// leaves none behind, while it moves and once it has come to rest again.
TEST_F(OffscreenRender, AShadowFollowsItsCasterWhenItMovesAfterStandingStill) {
    renderer().light.direction = {1, -1, 0};
    renderer().fallbackView.position = {0, 4.0f, -0.01f};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, -1, 0.001f});
    engine::SceneObject* slab = nullptr;
    h().Build([&slab](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, -0.05f, 0}, {0.8f, 0.8f, 0.8f, 1})
            .GetComponent<MeshRenderer>()
            ->size = {8, 0.1f, 8};
        slab = &AddShape(s, MeshShape::Box, {-2.0f, 1.5f, 0.6f}, {0.2f, 0.4f, 0.9f, 1});
        slab->GetComponent<MeshRenderer>()->size = {0.6f, 0.05f, 0.6f};
    });
    renderer().SetShadowMapSize(512);
    for (int i = 0; i < 60; ++i) Frame();
    const std::vector<bool> atRest = ShadowedPixels(Frame());
    const int size = Count(atRest);
    ASSERT_GT(size, 200) << "the slab at rest casts a shadow";

    // Carried across the room a little each frame: one shadow under it, no trail.
    std::vector<bool> moving;
    for (int i = 1; i <= 12; ++i) {
        slab->transform().SetPosition(
            {-2.0f + 0.1f * static_cast<float>(i), 1.5f, 0.6f - 0.1f * static_cast<float>(i)});
        moving = ShadowedPixels(Frame());
    }
    // The shadow map a frame draws is read by the next one.
    moving = ShadowedPixels(Frame());
    EXPECT_NEAR(Count(moving), size, size / 4) << "one shadow while it moves";
    EXPECT_LT(Shared(moving, atRest), size / 10) << "none left where it stood";

    // At rest again, it joins what is kept, in its new place.
    for (int i = 0; i < 60; ++i) Frame();
    const std::vector<bool> settled = ShadowedPixels(Frame());
    EXPECT_NEAR(Count(settled), size, size / 4);
    EXPECT_LT(Shared(settled, atRest), size / 10);
    EXPECT_GT(Shared(settled, moving), size * 3 / 4) << "where it was last carried to";
}

namespace {

// A floor `side` metres across in the sun from the side (the light runs along +x as steeply
// as it falls), seen from straight above.
void SunlitFloorFromAbove(engine::Renderer& renderer, testing_support::Harness& h, float side) {
    renderer.light.direction = {1, -1, 0};
    renderer.fallbackView.position = {0, 4.0f, -0.01f};
    renderer.fallbackView.rotation = engine::LookRotation(Vector3{0, -1, 0.001f});
    h.Build([side](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {0, -0.05f, 0}, {0.8f, 0.8f, 0.8f, 1})
            .GetComponent<MeshRenderer>()
            ->size = {side, 0.1f, side};
    });
    renderer.SetShadowMapSize(512);
}

engine::SceneObject& AddSlab(testing_support::Harness& h, Vector3 at) {
    engine::SceneObject* slab = nullptr;
    h.Build([&](engine::Scene& s) {
        slab = &AddShape(s, MeshShape::Box, at, {0.2f, 0.4f, 0.9f, 1});
        slab->GetComponent<MeshRenderer>()->size = {0.6f, 0.05f, 0.6f};
    });
    return *slab;
}

// The shadowed pixels in the left and the right half of the picture.
std::pair<int, int> ByHalf(const std::vector<bool>& pixels, int width) {
    std::pair<int, int> halves;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        if (!pixels[i]) continue;
        (static_cast<int>(i) % width < width / 2 ? halves.first : halves.second) += 1;
    }
    return halves;
}

}  // namespace

// A figure drawn from its full body in the view casts its shadow from its coarser body: the
// shadow map's texels are coarser than the difference, and the map takes less than half the
// triangles. The shadow is still there, as long as she is tall.
TEST_F(OffscreenRender, AFigureCastsItsShadowFromItsCoarserBody) {
    h().engine().AddService<engine::ApplicationService>(engine::ApplicationSettings{});
    engine::QualitySettings::SetQualityLevel(2);
    SunlitFloorFromAbove(renderer(), h(), 8.0f);
    h().Build([](engine::Scene& s) {
        engine::SceneObject& o = s.CreateObject("Granny");
        auto& f = o.AddComponent<engine::CharacterFigure>();
        f.model = "granny.glb";
        f.height = 1.7f;
        f.build = engine::FigureBuild::Person;
    });
    renderer().SetShadowMapSize(0);
    Frame();
    const std::int64_t withoutShadows = renderer().lastFrameCounts().triangles;
    renderer().SetShadowMapSize(512);
    Frame();
    const engine::PixelImage image = Frame();
    const std::int64_t inTheMap = renderer().lastFrameCounts().triangles - withoutShadows;
    // Her body is 2,420 triangles, its coarser copy 1,088; the floor adds its box.
    EXPECT_GT(inTheMap, 1000);
    EXPECT_LT(inTheMap, 1400) << "the map takes her coarse body, not her full one";
    // The sun comes from -x at 45 degrees: her shadow lies along +x, about as long as she is
    // tall (some 90 pixels of the picture).
    const std::vector<bool> shadowed = ShadowedPixels(image);
    int beside = 0;
    int farthest = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = kWidth / 2 + 20; x < kWidth; ++x) {
            if (!shadowed[static_cast<std::size_t>(y * kWidth + x)]) continue;
            ++beside;
            farthest = std::max(farthest, x - kWidth / 2);
        }
    }
    EXPECT_GT(beside, 600) << "her shadow falls on the floor beside her";
    EXPECT_GT(farthest, 70) << "as long as she is tall";
}

// What a scene opens with stands still from its first frame: the shadow map keeps it from the
// start instead of drawing it again every frame until it has settled, with the same shadows.
// A shape that appears later still waits to settle before it joins, and the rest is not drawn
// again for it meanwhile.
TEST_F(OffscreenRender, WhatASceneOpensWithIsKeptInTheShadowMapFromTheStart) {
    SunlitFloorFromAbove(renderer(), h(), 8.0f);
    h().Build([](engine::Scene& s) {
        for (int i = 0; i < 6; ++i) {
            AddShape(s, MeshShape::Sphere, {-2.0f + 0.8f * static_cast<float>(i), 1.0f, 0.5f},
                     {0.2f, 0.4f, 0.9f, 1})
                .GetComponent<MeshRenderer>()
                ->size = Vector3(0.4f);
        }
    });
    const auto triangles = [this] { return renderer().lastFrameCounts().triangles; };
    Frame();
    const engine::PixelImage second = Frame();
    const std::int64_t early = triangles();
    for (int i = 0; i < 40; ++i) Frame();
    const engine::PixelImage settled = Frame();
    EXPECT_EQ(triangles(), early) << "no caster drawn again in the second frame";
    EXPECT_EQ(second.rgba, settled.rgba) << "the same shadows from the start";
    ASSERT_GT(Count(ShadowedPixels(settled)), 200) << "the balls cast shadows";

    // A piece that falls in later is drawn over the kept layer until it settles, then joins.
    engine::SceneObject* piece = nullptr;
    h().Build([&piece](engine::Scene& s) {
        piece = &AddShape(s, MeshShape::Sphere, {1.5f, 0.5f, -1.0f}, {0.9f, 0.3f, 0.2f, 1});
    });
    Frame();
    const std::int64_t withPiece = triangles();
    Frame();
    EXPECT_EQ(triangles(), withPiece) << "the rest is not drawn again for the piece";
    EXPECT_GT(withPiece, early);
    std::int64_t most = 0;
    for (int i = 0; i < 40; ++i) {
        Frame();
        most = std::max(most, triangles());
    }
    EXPECT_GT(most, withPiece) << "once settled, the piece joins the kept layer";
    EXPECT_LT(triangles(), withPiece) << "and is no longer drawn over it";
}

// Two casters move at once in corners of the map far apart, each with a shadow of its own:
// both cast, and when one of them leaps across the room in a single frame nothing of it stays
// behind, between them or where it stood.
TEST_F(OffscreenRender, MovingCastersFarApartEachCastAndLeaveNoShadowBehind) {
    SunlitFloorFromAbove(renderer(), h(), 8.0f);
    engine::SceneObject& left = AddSlab(h(), {-2.0f, 1.5f, 1.5f});
    engine::SceneObject& right = AddSlab(h(), {1.0f, 1.5f, -1.5f});
    for (int i = 0; i < 60; ++i) Frame();
    const std::vector<bool> atRest = ShadowedPixels(Frame());
    const int size = Count(atRest);
    const auto [restLeft, restRight] = ByHalf(atRest, kWidth);
    ASSERT_GT(std::min(restLeft, restRight), 200) << "each slab at rest casts a shadow";

    // Both carried a little each frame, apart along the room.
    std::vector<bool> moving;
    for (int i = 1; i <= 10; ++i) {
        const float step = 0.1f * static_cast<float>(i);
        left.transform().SetPosition({-2.0f, 1.5f, 1.5f - step});
        right.transform().SetPosition({1.0f, 1.5f, -1.5f + step});
        moving = ShadowedPixels(Frame());
    }
    moving = ShadowedPixels(Frame());
    EXPECT_NEAR(Count(moving), size, size / 4) << "two shadows while both move";
    EXPECT_LT(Shared(moving, atRest), size / 10) << "none left where they stood";
    const auto [movingLeft, movingRight] = ByHalf(moving, kWidth);
    EXPECT_NEAR(movingLeft, restLeft, restLeft / 4);
    EXPECT_NEAR(movingRight, restRight, restRight / 4);

    // One leaps to the far side of the room while the other goes on moving.
    left.transform().SetPosition({-2.0f, 1.5f, -1.5f});
    for (int i = 1; i <= 3; ++i) {
        right.transform().SetPosition({1.0f, 1.5f, -0.5f + 0.3f * static_cast<float>(i)});
        Frame();
    }
    const std::vector<bool> leapt = ShadowedPixels(Frame());
    EXPECT_NEAR(Count(leapt), size, size / 4) << "two shadows, no ghost of the leap";
    EXPECT_LT(Shared(leapt, moving), size / 10) << "none left where the leap began";
    const auto [leaptLeft, leaptRight] = ByHalf(leapt, kWidth);
    EXPECT_NEAR(leaptLeft, restLeft, restLeft / 4);
    EXPECT_NEAR(leaptRight, restRight, restRight / 4);
}

// A moving caster the view does not show may still throw its shadow into it, and that shadow
// is drawn; one whose shadow falls far outside the view is left out of the map.
TEST_F(OffscreenRender, AMovingCasterOutOfViewShadesWhatTheViewShows) {
    SunlitFloorFromAbove(renderer(), h(), 16.0f);
    // Above the view's edge, close to the camera: outside the view, its shadow on the floor
    // inside it.
    engine::SceneObject& near = AddSlab(h(), {-2.8f, 3.2f, 0.0f});
    // Low and far to the side: its shadow falls on the floor well outside the view.
    engine::SceneObject& far = AddSlab(h(), {-7.0f, 0.5f, 0.0f});
    engine::PixelImage image;
    for (int i = 0; i < 8; ++i) {
        const float sway = 0.02f * static_cast<float>(i % 2);
        near.transform().SetPosition({-2.8f, 3.2f, sway});
        far.transform().SetPosition({-7.0f, 0.5f, sway});
        image = Frame();
    }
    int slabPixels = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const glm::u8vec4 c = image.At(x, y);
            slabPixels += c.b > c.r + 40 ? 1 : 0;
        }
    }
    ASSERT_EQ(slabPixels, 0) << "neither slab is in view";
    EXPECT_GT(Count(ShadowedPixels(image)), 500) << "the near slab's shadow is in view";

    // The far slab adds nothing to the frame's draws.
    const std::int64_t withFar = renderer().lastFrameCounts().triangles;
    far.GetComponent<MeshRenderer>()->visible = false;
    Frame();
    near.transform().SetPosition({-2.8f, 3.2f, 0.0f});
    Frame();
    EXPECT_EQ(renderer().lastFrameCounts().triangles, withFar);
}

TEST_F(OffscreenRender, TheGraphicsQualityChoosesTheShadowMap) {
    auto& app = h().engine().AddService<engine::ApplicationService>();
    const std::vector<std::pair<int, int>> levels{{0, 0}, {1, 512}, {2, 768}};
    for (const auto& [level, texels] : levels) {
        app.SetQualityLevel(level);
        EXPECT_EQ(renderer().shadowMapSize(), texels) << "level " << level;
        Frame();  // and a frame draws at that size
    }
    renderer().SetShadowMapSize(256);
    EXPECT_EQ(renderer().shadowMapSize(), 256) << "a size set on the renderer wins";
    renderer().SetShadowMapSize(std::nullopt);
    EXPECT_EQ(renderer().shadowMapSize(), 768);
}

// The frame's counts are what its draws drew: the shapes' triangles on top of an empty
// frame's (the sky), a sphere far away coarse unless it asks for the fine mesh, and the
// counts of the last frame only.
TEST_F(OffscreenRender, TheFrameCountsWhatItsDrawsDrew) {
    renderer().SetShadowMapSize(0);
    renderer().fallbackView.position = {0, 1, -3};
    Frame();
    const engine::FrameDrawCounts empty = renderer().lastFrameCounts();
    EXPECT_GE(empty.drawCalls, 1) << "the sky";

    const auto triangles = [](MeshShape shape, engine::MeshDetail detail) {
        return static_cast<std::int64_t>(engine::BuildMesh(shape, detail).indices.size() / 3);
    };
    engine::MeshRenderer* far = nullptr;
    h().Build([&](engine::Scene& s) {
        AddShape(s, MeshShape::Box, {-1, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
        AddShape(s, MeshShape::Box, {1, 0, 0}, {0.8f, 0.8f, 0.8f, 1});
        // A 0.3 m ball 40 m away covers well under a degree.
        engine::SceneObject& ball = AddShape(s, MeshShape::Sphere, {0, 0, 37}, {1, 0, 0, 1});
        far = ball.GetComponent<MeshRenderer>();
        far->size = Vector3(0.3f);
    });
    Frame();
    const engine::FrameDrawCounts coarse = renderer().lastFrameCounts();
    EXPECT_EQ(coarse.triangles - empty.triangles,
              2 * triangles(MeshShape::Box, engine::MeshDetail::Fine) +
                  triangles(MeshShape::Sphere, engine::MeshDetail::Coarse));
    EXPECT_GT(coarse.drawCalls, empty.drawCalls);

    far->detail = engine::MeshDetail::Fine;
    Frame();
    EXPECT_EQ(renderer().lastFrameCounts().triangles - empty.triangles,
              2 * triangles(MeshShape::Box, engine::MeshDetail::Fine) +
                  triangles(MeshShape::Sphere, engine::MeshDetail::Fine));
    EXPECT_GT(triangles(MeshShape::Sphere, engine::MeshDetail::Fine),
              triangles(MeshShape::Sphere, engine::MeshDetail::Coarse));

    far->visible = false;
    Frame();
    EXPECT_EQ(renderer().lastFrameCounts().triangles - empty.triangles,
              2 * triangles(MeshShape::Box, engine::MeshDetail::Fine))
        << "a hidden shape is not counted, nor are the frames before";
}

// The graphics-quality level of the application sets how many pixels the view is drawn at;
// the picture stays the same scene, and the interface is not touched.
TEST_F(OffscreenRender, QualityLevelSetsTheViewsResolution) {
    h().engine().AddService<engine::ApplicationService>(engine::ApplicationSettings{});
    renderer().light.direction = {0, -1, 0};
    renderer().fallbackView.position = {0, 2.5f, -3.0f};
    renderer().fallbackView.rotation = engine::LookRotation(Vector3{0, -2.5f, 3.0f});
    h().Build([](engine::Scene& s) {
        AddShape(s, MeshShape::Sphere, {0, 0, 0}, {0.9f, 0.3f, 0.25f, 1})
            .transform()
            .SetLocalScale(Vector3(1.5f));
    });
    struct Level {
        int level;
        int width;  // of the view, at a 320 x 240 frame
    };
    engine::PixelImage finest;
    for (const Level l : {Level{2, kWidth}, Level{1, kWidth * 3 / 4}, Level{0, kWidth / 2}}) {
        engine::QualitySettings::SetQualityLevel(l.level);
        const engine::PixelImage image = Frame();
        EXPECT_EQ(renderer().viewWidth(), l.width) << "level " << l.level;
        EXPECT_EQ(renderer().viewHeight(), l.width * kHeight / kWidth) << "level " << l.level;
        const glm::u8vec4 centre = image.At(kWidth / 2, kHeight / 2);
        EXPECT_GT(centre.r, centre.g + 40) << "the ball is still there at level " << l.level;
        if (l.level == 2) {
            finest = image;
            continue;
        }
        // The same picture, with softer edges: only pixels along the outline differ.
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                differing +=
                    std::abs(Brightness(image.At(x, y)) - Brightness(finest.At(x, y))) > 24;
            }
        }
        EXPECT_GT(differing, 0) << "level " << l.level;
        EXPECT_LT(differing, kWidth * kHeight / 10) << "level " << l.level;
    }
}

// A window without a depth buffer gets the view through the renderer's own frame: the same
// picture at every level, the near box still hiding the ball behind it and its shadow.
TEST_F(OffscreenRender, AWindowWithoutDepthShowsTheSamePictureAtEveryLevel) {
    const auto picture = [&](int level) {
        h().engine().AddService<engine::ApplicationService>(engine::ApplicationSettings{});
        engine::QualitySettings::SetQualityLevel(level);
        renderer().light.direction = {0.3f, -1, 0.4f};
        renderer().fallbackView.position = {0, 1.5f, -4.0f};
        renderer().fallbackView.rotation = engine::LookRotation(Vector3{-0.2f, -1.4f, 2.8f});
        h().Build([](engine::Scene& s) {
            AddShape(s, MeshShape::Box, {0, -0.5f, 0}, {0.8f, 0.8f, 0.75f, 1})
                .transform()
                .SetLocalScale({6, 0.2f, 6});
            AddShape(s, MeshShape::Sphere, {0.3f, 0.4f, 1.0f}, {0.9f, 0.3f, 0.25f, 1})
                .transform()
                .SetLocalScale(Vector3(1.2f));
            AddShape(s, MeshShape::Box, {-0.2f, 0.1f, -1.2f}, {0.25f, 0.4f, 0.9f, 1});
        });
        for (int i = 0; i < 3; ++i) Frame();  // the shadow map serves from the next frame on
        return Frame();
    };
    for (const int level : {2, 1, 0}) {
        Close();
        Open(true);
        const engine::PixelImage withDepth = picture(level);
        Close();
        Open(false);
        const engine::PixelImage withoutDepth = picture(level);
        // The same to the pixel, but for rounding: a channel may be one step apart.
        int differing = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const glm::ivec4 a(withDepth.At(x, y));
                const glm::ivec4 b(withoutDepth.At(x, y));
                differing += glm::any(glm::greaterThan(glm::abs(a - b), glm::ivec4(1)));
            }
        }
        EXPECT_EQ(differing, 0) << "level " << level;
        // The blue box stands in front of the ball: it hides the middle of the picture.
        const glm::u8vec4 middle = withoutDepth.At(kWidth / 2, kHeight / 2);
        EXPECT_GT(middle.b, middle.r + 40) << "level " << level;
    }
}

// The lowest level is the cheapest look, the highest the finest; every level in between
// lies between them, whatever the number of levels.
TEST(GraphicsLook, LevelsRunFromTheCheapestToTheFinest) {
    for (int count : {1, 2, 3, 6}) {
        float scale = 0.0f;
        int stride = 1 << 20;
        for (int level = 0; level < count; ++level) {
            const engine::GraphicsLook look = engine::GraphicsLookFor(level, count);
            EXPECT_GE(look.renderScale, scale) << count << " levels, level " << level;
            EXPECT_LE(look.particleStride, stride) << count << " levels, level " << level;
            scale = look.renderScale;
            stride = look.particleStride;
        }
        EXPECT_EQ(engine::GraphicsLookFor(count - 1, count).renderScale, 1.0f);
        EXPECT_EQ(engine::GraphicsLookFor(count - 1, count).particleStride, 1);
    }
    EXPECT_EQ(engine::GraphicsLookFor(0, 3).renderScale, 0.5f);
    EXPECT_EQ(engine::GraphicsLookFor(-4, 3).renderScale, 0.5f);  // clamped
    EXPECT_EQ(engine::GraphicsLookFor(9, 3).renderScale, 1.0f);
    EXPECT_EQ(engine::GraphicsLookFor(0, 3).shadowMapSize, 0) << "the lowest draws no shadows";
}
