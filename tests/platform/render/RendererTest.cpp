// The renderer draws into a real GL context; the tests read the picture back.

#include <algorithm>
#include <filesystem>

#include "RenderTestScene.h"
#include "platform/core/Engine.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/UiPainter.h"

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

TEST_F(OffscreenRender, UiDrawsOverTheSceneWithReadableText) {
    const Vector4 blue{0.2f, 0.4f, 0.95f, 1};
    renderer().SetOverlay([&](engine::UiPainter& p) {
        p.Rect({40, 40}, {280, 120}, blue, 18.0f);
        p.Text({40, 40}, {280, 120}, "PLAY", 40.0f, {1, 1, 1, 1}, {0.5f, 0.5f}, true);
        p.alpha = 0.0f;
        p.Rect({0, 200}, {kWidth, kHeight}, {1, 0, 0, 1});  // a fully faded group
    });
    const engine::PixelImage image = Frame();
    const glm::u8vec4 inside = image.At(50, 100);
    EXPECT_NEAR(inside.b, 242, 3);
    EXPECT_NEAR(inside.r, 51, 3);
    // Rounded corner: the very corner shows the sky, not the button.
    EXPECT_GT(std::abs(image.At(41, 41).r - inside.r), 30);
    int white = 0;
    for (int y = 50; y < 110; ++y) {
        for (int x = 100; x < 220; ++x) {
            if (Brightness(image.At(x, y)) > 700) ++white;
        }
    }
    EXPECT_GT(white, 200) << "the label's glyphs are drawn";
    const glm::u8vec4 faded = image.At(kWidth / 2, 220);
    EXPECT_FALSE(faded.r > 200 && faded.g < 50) << "a group at alpha 0 is invisible";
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
