#pragma once
// The look-speed setting: one number that scales how far the view turns for the same hand
// movement, for the mouse, a finger and a gamepad's stick alike. LookSpeedSlider keeps a
// slider in step with the stored value; every scene's look reads StoredLookSensitivity().

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class Slider;
}

// The stored setting, within [kLookSensitivityMin, kLookSensitivityMax]; a value the store
// cannot have been given by a slider (not a number, out of range) reads as the default.
float StoredLookSensitivity();

// On a settings or pause panel. When it first runs the slider takes the stored value and
// its range; each change of the slider is stored and flushed at once.
class LookSpeedSlider : public engine::Behaviour {
public:
    engine::Ref<engine::Slider> slider;  // author-set

    void Start() override;

private:
    void Store(float value);
};
