// What the renderer looks through and the sky it draws come from the scene and the
// application settings.

#include "RenderTestScene.h"
#include "platform/anim/Camera.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/render/MeshRenderer.h"

using engine::MeshShape;
using testing_support::OffscreenRender;

namespace {

void AddBox(engine::Scene& scene, engine::Vector3 at, engine::Vector4 color) {
    engine::SceneObject& o = scene.CreateObject("box");
    o.transform().SetPosition(at);
    o.AddComponent<engine::MeshRenderer>(MeshShape::Box, color);
}

}  // namespace

// Neither camera is moved from the origin, so which box fills the centre pixel shows which camera
// was used. The first has the default priority and the second has 5.
TEST_F(OffscreenRender, ViewFollowsTheTopCameraAndTheSkyItsMaterial) {
    auto& app = h().engine().AddService<engine::ApplicationService>();
    engine::SkyMaterial dusk;
    // Top and horizon share one colour, so the sky sample doesn't depend on how high in the
    // picture it is taken.
    dusk.top = {0.9f, 0.2f, 0.6f};
    dusk.horizon = {0.9f, 0.2f, 0.6f};
    app.SetSkybox(dusk);
    // Kept outside the build lambda so that the priority can be changed between the two frames.
    engine::Camera* low = nullptr;
    h().Build([&](engine::Scene& s) {
        AddBox(s, {0, 0, 3}, {0.1f, 0.8f, 0.2f, 1});   // ahead
        AddBox(s, {0, 0, -3}, {0.8f, 0.1f, 0.1f, 1});  // behind
        engine::SceneObject& a = s.CreateObject("Ahead");
        low = &a.AddComponent<engine::Camera>();
        engine::SceneObject& b = s.CreateObject("Behind");
        // The half turn about Y points this camera at the red box at z = -3.
        b.transform().SetEulerAngles({0, 180, 0});
        b.AddComponent<engine::Camera>().priority = 5;
    });
    engine::PixelImage image = Frame();
    glm::u8vec4 centre = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.r, centre.g + 60) << "the higher priority camera looks at the red box";
    const glm::u8vec4 sky = image.At(2, 2);
    EXPECT_GT(sky.r, sky.g + 100) << "the sky takes the sky material's colours";
    // 9 now beats 5, so the next frame switches cameras without a rebuild of the scene.
    low->priority = 9;
    image = Frame();
    centre = image.At(kWidth / 2, kHeight / 2);
    EXPECT_GT(centre.g, centre.r + 20) << "and now the green one";
}
