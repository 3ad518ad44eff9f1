#pragma once
// Reloads the active scene at once, without the loader (the tutorial's restart button).

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class SceneController : public engine::Behaviour {
public:
    // The scene-wide slot: a newcomer destroys the older behaviour and takes it.
    static inline engine::Ref<SceneController> instance;

    void Awake() override;
    void RestartScene();
};
