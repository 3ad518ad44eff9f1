/*
 * Gathers what the renderer needs from the running scene: the active camera's pose and lens, the
 * sky colours, and the pose and speed of a character figure. Nothing is kept here between calls.
 * The caller must pass the same SkySource to each ReadSky, because it remembers which environment
 * refresh the lighting belongs to.
 */
#include "platform/render/ViewSource.h"

#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/app/Application.h"
#include "platform/core/Transform.h"

namespace engine {

bool FindActiveView(RenderView& view) {
    const Camera* camera = Camera::Active();
    if (camera == nullptr) return false;
    view.position = camera->transform().position();
    view.rotation = camera->transform().rotation();
    // The limits keep a projection usable whatever the camera holds: a near and far plane both at
    // 0 become 0.001 and 0.002, so the depth range cannot be empty or reversed.
    view.fieldOfView = Clamp(camera->fieldOfView, 1.0f, 179.0f);
    view.nearClip = std::max(camera->nearClipPlane, 1e-3f);
    view.farClip = std::max(camera->farClipPlane, view.nearClip * 2.0f);
    return true;
}

namespace {

SkyLook FromMaterial(const SkyMaterial& m) {
    SkyLook look;
    look.top = {m.top, 1.0f};
    look.horizon = {m.horizon, 1.0f};
    // The floor throws back a warmer, darker share of the horizon's light.
    look.ground = {m.horizon * Vector3{0.78f, 0.70f, 0.62f}, 1.0f};
    return look;
}

}  // namespace

bool ReadSky(SkySource& source) {
    if (!Engine::HasCurrent()) return false;
    const auto* app = Engine::Current().GetService<ApplicationService>();
    if (app == nullptr) return false;
    source.drawn = FromMaterial(app->skybox());
    // The first successful read copies the sky into the lighting whatever the version is, since a
    // version of 0 could otherwise pass for already seen.
    if (!source.lightingKnown || app->environmentVersion() != source.environmentVersion) {
        source.lighting = source.drawn;
        source.environmentVersion = app->environmentVersion();
        source.lightingKnown = true;
    }
    return true;
}

FigurePose PoseOf(const CharacterFigure& figure) {
    if (!figure.followAnimator) return figure.pose;
    const auto* animator = figure.sceneObject().GetComponentInParent<Animator>();
    if (animator == nullptr) return figure.pose;
    switch (animator->state()) {
        case AnimState::Idle:
            return FigurePose::Idle;
        case AnimState::Walking:
            return FigurePose::Walk;
        case AnimState::Sitting:
            return FigurePose::Sit;
        case AnimState::LookingAround:
            return FigurePose::LookAround;
        case AnimState::Angry:
            return FigurePose::Angry;
        case AnimState::Hitting:
            return FigurePose::Hit;
        // Scratching borrows the hit pose and jumping the walk pose.
        case AnimState::Scratching:
            return FigurePose::Hit;
        case AnimState::Jumping:
            return FigurePose::Walk;
    }
    return figure.pose;
}

std::optional<float> SpeedOf(const CharacterFigure& figure) {
    const auto* animator = figure.sceneObject().GetComponentInParent<Animator>();
    // The type is checked first, so GetFloat is reached only for a float parameter.
    if (animator == nullptr || animator->ParameterType("Walk") != AnimatorParameterType::Float) {
        return std::nullopt;
    }
    return animator->GetFloat("Walk");
}

}  // namespace engine
