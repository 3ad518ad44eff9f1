#pragma once
// The loader every scene change goes through: the loading canvas, a background that slides
// in, an asynchronous load held at 0.9 while a bar fills, and the swap once the bar is full.
// It also runs empty (no scene behind it) as the boot sequence's timed splash.

#include <functional>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

namespace engine {
class AsyncOperation;
class Image;
class RectTransform;
}  // namespace engine

class SmoothLoading : public engine::Behaviour {
public:
    engine::Ref<engine::Image> progressBar;  // filled image; its fill (0..1) is the shown progress
    float currentValue = 0.0f;               // the fill now shown
    float targetValue = 0.0f;                // last frame's target (recorded only)
    float progressAnimationMultiplier = 0.25f;
    engine::Ref<engine::RectTransform> rotatingImg;  // rides along the bar at the fill
    // The loading background: at rest at its origin, hidden 999 units above it.
    engine::Ref<engine::RectTransform> bg;
    bool isLoading = false;          // the frame tick advances the bar only while set
    std::function<void()> callback;  // runs once when an empty run has closed

    // Loading canvas, background slides in (1 s), then the load of build index `sceneNum`
    // begins with its activation held; the bar fills only from then on.
    void StartLoading(int sceneNum);
    // Loading canvas and the slide, with the bar running at once towards 1.
    void EmptyLoading(std::function<void()> callBack);
    void UnloadScene(int sceneNum);
    // Unloads the scene at `sceneNum`, then loads it again with its activation held.
    void RestartScene(int sceneNum);

    void OnEnable() override;
    void Update() override;

    static constexpr float kSlideInSeconds = 1.0f;
    static constexpr float kSlideOutSeconds = 0.5f;
    static constexpr float kHiddenHeight = 999.0f;

private:
    void ShutLoading();
    void MoveImageAlongLoadingBar();
    // Slides `bg` from where it is to `to` with a bounce-in or bounce-out easing, then runs
    // `done`. An empty run closes while its slide-in may still be under way; that slide is
    // ended where it is, so the two never pull the background both ways.
    void SlideBackground(engine::Vector2 to, float seconds, bool bounceIn,
                         std::function<void()> done);

    std::shared_ptr<engine::AsyncOperation> loadOperation;  // none while running empty
    engine::Tween slide_;  // the background's slide in progress; a new slide replaces it
};
