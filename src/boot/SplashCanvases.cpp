/*
 * Tracks the visible canvas for the scene and passes load requests on to the loader, which calls
 * back into ChangeCanvas.
 */
#include "boot/SplashCanvases.h"

#include <utility>

#include "boot/SmoothLoading.h"
#include "platform/core/Slots.h"

void SplashCanvases::Awake() {
    engine::PublishIfFree(instance, *this);
}

void SplashCanvases::ChangeCanvas(SplashCanvas newStats) {
    // Going from MainScreen to Loading leaves previous 1 and current 3; repeating Loading makes
    // both 3.
    previousCanvas = currentCanvas;
    currentCanvas = newStats;
    if (auto& old = canvases[static_cast<std::size_t>(previousCanvas)]) old->SetActive(false);
    if (auto& shown = canvases[static_cast<std::size_t>(currentCanvas)]) shown->SetActive(true);
}

void SplashCanvases::LoadScene(int i) {
    loading->StartLoading(i);
}

void SplashCanvases::EmptyLoading(std::function<void()> callBack) {
    loading->EmptyLoading(std::move(callBack));
}
