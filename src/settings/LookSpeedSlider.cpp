/*
 * Checks the stored look speed on every read and binds the slider to it. Start sets the range,
 * then the value, and adds the listener last, so setting up the slider does not call Store.
 */
#include "settings/LookSpeedSlider.h"

#include <cmath>

#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Selectable.h"
#include "settings/PrefKeys.h"

float StoredLookSensitivity() {
    const float value = PrefKeys::Get(PrefKeys::LookSensitivity);
    // Both range comparisons are false for NaN, so isfinite has to catch it.
    if (!std::isfinite(value) || value < PrefKeys::kLookSensitivityMin ||
        value > PrefKeys::kLookSensitivityMax) {
        return PrefKeys::LookSensitivity.defaultValue;
    }
    return value;
}

void LookSpeedSlider::Start() {
    if (!slider) return;
    slider->SetMinValue(PrefKeys::kLookSensitivityMin);
    slider->SetMaxValue(PrefKeys::kLookSensitivityMax);
    slider->SetValueWithoutNotify(StoredLookSensitivity());
    engine::Ref<LookSpeedSlider> self(this);
    slider->onValueChanged.AddListener(
        [self](float value) {
            // Store runs only while self still refers to a component.
            if (self) self->Store(value);
        },
        "SetLookSensitivity");
}

void LookSpeedSlider::Store(float value) {
    PrefKeys::Set(PrefKeys::LookSensitivity, value);
    engine::PlayerPrefs::Save();
}
