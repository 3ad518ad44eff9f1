/*
 * Switches between the splash canvases, indexed by CanvasStats, and forwards loading requests.
 */
#include "boot/CanvasScriptSplash.h"

#include <utility>

#include "boot/SmoothLoading.h"
#include "platform/core/Slots.h"

void CanvasScriptSplash::Awake() {
    engine::PublishIfFree(instance, *this);
}

void CanvasScriptSplash::ChangeCanvas(CanvasStats newStats) {
    prevState = currentStats;
    currentStats = newStats;
    // Hiding comes before showing, so choosing the current canvas again leaves it visible. Empty
    // slots are skipped.
    if (auto& old = canvasState[static_cast<std::size_t>(prevState)]) old->SetActive(false);
    if (auto& shown = canvasState[static_cast<std::size_t>(currentStats)]) shown->SetActive(true);
}

void CanvasScriptSplash::LoadScene(int i) {
    loading->StartLoading(i);
}

void CanvasScriptSplash::EmptyLoading(std::function<void()> callBack) {
    loading->EmptyLoading(std::move(callBack));
}
