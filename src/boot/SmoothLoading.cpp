#include "boot/SmoothLoading.h"

#include <algorithm>
#include <utility>

#include "boot/SplashCanvases.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

void SmoothLoading::StartLoading(int sceneNum) {
    // A load started from a paused screen would bring the next scene in with its time
    // stopped and nothing there to start it again.
    engine::Time::SetTimeScale(1.0f);
    SplashCanvases::instance->ChangeCanvas(SplashCanvas::Loading);
    engine::Ref<SmoothLoading> self(this);
    SlideBackground(engine::Vector2(0.0f), kSlideInSeconds, false, [self, sceneNum] {
        if (!self) return;
        auto operation = engine::Scenes().LoadSceneAsync(sceneNum);
        if (operation) operation->SetAllowSceneActivation(false);
        self->loadOperation = std::move(operation);
        self->isLoading = true;
    });
}

void SmoothLoading::EmptyLoading(std::function<void()> callBack) {
    SplashCanvases::instance->ChangeCanvas(SplashCanvas::Loading);
    SlideBackground(engine::Vector2(0.0f), kSlideInSeconds, false, nullptr);
    loadOperation.reset();
    callback = std::move(callBack);
    isLoading = true;
}

void SmoothLoading::UnloadScene(int sceneNum) {
    engine::Scenes().UnloadSceneAsync(sceneNum);
    isLoading = true;
}

void SmoothLoading::RestartScene(int sceneNum) {
    if (engine::Scenes().GetSceneByBuildIndex(sceneNum) == nullptr) {
        engine::Log::Warning("Scene 1 is not currently loaded!");
        return;
    }
    engine::Time::SetTimeScale(1.0f);
    engine::Ref<SmoothLoading> self(this);
    auto unload = engine::Scenes().UnloadSceneAsync(sceneNum);
    if (!unload) return;
    unload->OnCompleted([self, sceneNum](engine::AsyncOperation&) {
        if (!self) {
            // The unloaded scene held this loader: no bar is left to wait for, so the scene
            // comes back at once rather than never.
            engine::Scenes().LoadSceneAsync(sceneNum);
            return;
        }
        auto operation = engine::Scenes().LoadSceneAsync(sceneNum);
        if (operation) operation->SetAllowSceneActivation(false);
        self->loadOperation = std::move(operation);
        self->isLoading = true;
    });
}

void SmoothLoading::OnEnable() {
    currentValue = 0.0f;
    targetValue = 0.0f;
    progressBar->SetFillAmount(0.0f);
}

void SmoothLoading::Update() {
    if (!isLoading) return;

    // A held load stops at 0.9, so the target is exactly 1 once the scene is ready.
    const float target = loadOperation ? loadOperation->progress() / 0.9f : 1.0f;
    targetValue = target;
    // The running clock since start-up, not the frame time: a few seconds after start-up
    // the step already covers the whole bar.
    const float step = progressAnimationMultiplier * engine::Time::realtimeSinceStartup();
    currentValue = engine::MoveTowards(currentValue, target, step);
    progressBar->SetFillAmount(currentValue);
    MoveImageAlongLoadingBar();
    if (engine::Approximately(currentValue, 1.0f)) {
        if (loadOperation) {
            loadOperation->SetAllowSceneActivation(true);
            loadOperation.reset();
        }
        isLoading = false;
        ShutLoading();
        targetValue = 0.0f;
    }
}

void SmoothLoading::ShutLoading() {
    engine::Ref<SmoothLoading> self(this);
    SlideBackground(engine::Vector2(0.0f, kHiddenHeight), kSlideOutSeconds, true, [self] {
        if (!self) return;
        SplashCanvases::instance->ChangeCanvas(SplashCanvas::MainScreen);
        if (self->callback) {
            auto done = std::move(self->callback);
            self->callback = nullptr;
            done();
        }
    });
}

void SmoothLoading::MoveImageAlongLoadingBar() {
    const float width = progressBar->GetComponent<engine::RectTransform>()->size().x;
    rotatingImg->anchoredPosition.x = width * std::clamp(progressBar->fillAmount(), 0.0f, 1.0f);
}

void SmoothLoading::SlideBackground(engine::Vector2 to, float seconds, bool bounceIn,
                                    std::function<void()> done) {
    engine::RectTransform& rect = *bg;
    const engine::Vector2 from = rect.anchoredPosition;
    engine::Ref<engine::RectTransform> target(&rect);
    slide_.Kill();
    slide_ = engine::Tweens::Float(0.0f, 1.0f, seconds, [target, from, to](float t) {
        if (target) target->anchoredPosition = from + (to - from) * t;
    });
    // Real time: the loading screen moves on whatever the game's time scale.
    slide_.SetEase(bounceIn ? engine::Ease::InBounce : engine::Ease::OutBounce)
        .SetIgnoreTimeScale()
        .SetLink(rect);
    if (done) slide_.OnComplete(std::move(done));
}
