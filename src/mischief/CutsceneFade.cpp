/*
 * Derives one cover amount from the time since the last camera change and the time left in a
 * playing cutscene, then writes it to the curtain's alpha.
 */
#include "mischief/CutsceneFade.h"

#include <algorithm>

#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/core/Math.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

void CutsceneFade::LateUpdate() {
    engine::Camera* now = engine::Camera::Active();
    if (!watching_) {
        // The scene's first view is not a cut.
        watching_ = true;
        shown_ = engine::Ref<engine::Camera>(now);
    } else if (now != shown_.get()) {
        shown_ = engine::Ref<engine::Camera>(now);
        sinceCut_ = 0.0f;
    } else {
        sinceCut_ += engine::Time::deltaTime();
    }
    float covered = 0.0f;
    if (seconds > 0.0f) {
        // With seconds at 0.35, a cut gives 1 at once and 0.07 s later 0.8. The huge initial
        // sinceCut_ clamps to 0, so the first view starts clear.
        covered = engine::Clamp01(1.0f - sinceCut_ / seconds);
        const engine::PlayableDirector* cutscene = engine::PlayableDirector::PlayingCutscene();
        if (cutscene != nullptr && cutscene->playing() &&
            cutscene->extrapolationMode == engine::DirectorWrapMode::None) {
            const auto left = static_cast<float>(cutscene->duration() - cutscene->time());
            // The larger cover wins, so a fade-in still running is not cut short.
            covered = std::max(covered, engine::Clamp01(1.0f - left / seconds));
        }
    }
    amount_ = covered;
    if (engine::Image* image = curtain.get()) {
        image->color.a = amount_;
        image->SetEnabled(amount_ > 0.0f);
    }
}
