#pragma once
// Which of the scene's four full-screen canvases is shown. Every scene that loads through
// the loader holds one; the loader and the scene-switch buttons reach it through `instance`.

#include <array>
#include <functional>

#include "boot/SplashCanvas.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class SmoothLoading;

class SplashCanvases : public engine::Behaviour {
public:
    // The scene-wide slot: the first splash keeps it while it lives.
    static inline engine::Ref<SplashCanvases> instance;

    // The canvas active when the scene opens (set by the scene author), then the one shown.
    SplashCanvas currentCanvas = SplashCanvas::InternetNotAvailable;
    SplashCanvas previousCanvas =
        SplashCanvas::InternetNotAvailable;  // shown before the last switch
    // One canvas per SplashCanvas value, in enumeration order.
    std::array<engine::Ref<engine::SceneObject>, 4> canvases;
    engine::Ref<SmoothLoading> loading;

    void Awake() override;

    // Hides the old canvas, then shows the new one (so switching to the shown one keeps it).
    void ChangeCanvas(SplashCanvas newStats);
    // Shows the loading canvas and loads the scene at build index `i`.
    void LoadScene(int i);
    // Runs the loading canvas with no scene behind it; `callBack` runs once it has closed.
    void EmptyLoading(std::function<void()> callBack);
};
