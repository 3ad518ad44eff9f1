#include "content/LoadingScreens.h"

#include "analytics/AnalyticsRouter.h"
#include "boot/SmoothLoading.h"
#include "boot/SplashCanvases.h"
#include "content/UiKit.h"

namespace content {

using engine::Vector2;
namespace palette = ui::palette;

LoadingScreens BuildLoadingScreens(engine::Scene& scene) {
    LoadingScreens out;
    // Each scene brings its own analytics router: the newest takes the slot, so events of
    // this scene (its scene switches, tasks and ad requests) are never skipped.
    scene.CreateObject("AnalyticalManager").AddComponent<AnalyticsRouter>();
    out.systems = &scene.CreateObject("SplashSystems");
    out.splash = &out.systems->AddComponent<SplashCanvases>();
    out.splash->currentCanvas = SplashCanvas::MainScreen;

    out.mainScreen = &ui::MakeCanvas(scene, "MainScreenCanvas", 0);

    engine::SceneObject& loading = ui::MakeCanvas(scene, "LoadingCanvas", 20);
    out.loading = &loading;
    // The background and everything on it slide in from above and out again, over a still
    // backdrop that covers the scene meanwhile.
    ui::MakeBackdrop(scene, loading, "LoadingBackdrop", palette::Plum);
    engine::Image& bg = ui::MakeBackdrop(scene, loading, "LoadingBackground", palette::Night);
    auto* bgRect = bg.sceneObject().GetComponent<engine::RectTransform>();
    bgRect->anchoredPosition = Vector2(0.0f, SmoothLoading::kHiddenHeight);
    engine::SceneObject& bgObject = bg.sceneObject();
    ui::MakeText(scene, bgObject, "LoadingTitle", "Mischief Cat", 120, palette::Marmalade,
                 Vector2(0.5f, 0.62f), Vector2(1400.0f, 180.0f));
    ui::MakeText(scene, bgObject, "LoadingHint", "Sharpening claws...", 44, palette::Cream,
                 Vector2(0.5f, 0.36f), Vector2(1000.0f, 80.0f));
    // A rounded groove that fills from the left in the cat's colour. The rider is the fill's
    // round head, as tall as the groove and of the fill's own colour, so nothing reads as a
    // handle to drag.
    engine::Image& track =
        ui::MakeImage(scene, bgObject, "LoadingBarTrack", engine::Color{0.0f, 0.0f, 0.0f, 0.45f},
                      Vector2(0.5f, 0.26f), Vector2(1100.0f, 44.0f));
    track.sprite = "Pill";
    track.raycastTarget = false;
    engine::Image& fill = ui::MakeImage(scene, track.sceneObject(), "LoadingBarFill",
                                        palette::Marmalade, Vector2(0.5f), Vector2(1100.0f, 44.0f));
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.sprite = "Pill";
    fill.raycastTarget = false;
    engine::Image& rider =
        ui::MakeImage(scene, track.sceneObject(), "LoadingBarRider", palette::Marmalade,
                      Vector2(0.0f, 0.5f), Vector2(44.0f), Vector2(0.0f));
    rider.sprite = "Circle";
    rider.raycastTarget = false;

    auto& loader = loading.AddComponent<SmoothLoading>();
    loader.progressBar = engine::Ref<engine::Image>(&fill);
    loader.rotatingImg = engine::Ref<engine::RectTransform>(
        rider.sceneObject().GetComponent<engine::RectTransform>());
    loader.bg = engine::Ref<engine::RectTransform>(bgRect);
    loading.SetActive(false);
    out.loader = &loader;

    out.splash->canvases[static_cast<std::size_t>(SplashCanvas::MainScreen)] = out.mainScreen;
    out.splash->canvases[static_cast<std::size_t>(SplashCanvas::Loading)] = &loading;
    out.splash->loading = &loader;
    return out;
}

void BuildPlaceholderScene(engine::Scene& scene, const std::string& caption) {
    LoadingScreens screens = BuildLoadingScreens(scene);
    ui::MakeBackdrop(scene, *screens.mainScreen, "Backdrop", palette::Plum);
    ui::MakeText(scene, *screens.mainScreen, "Caption", caption, 96, palette::Cream, Vector2(0.5f),
                 Vector2(1600.0f, 160.0f));
}

}  // namespace content
