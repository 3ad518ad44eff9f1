#pragma once
// A play button that picks the first game scene from the first-play counter: build index 1
// on the first press after install, build index 2 afterwards. Its creation also keeps the
// screen awake and moves the counter from 0 (fresh install) to 1.

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"

class SmoothLoading;

class LoadScene : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> canvas;  // hidden when the play button is pressed
    engine::Ref<SmoothLoading> loading;

    void Awake() override;
    // The play button.
    void Load();
    // The privacy button: opens the policy page (http and https only).
    void PrivacyPolicy();
};
