#pragma once
// The player's sound setting as the hand and the jump button read it. The settings toggle
// writes the stored key and flushes it at once, so the stored value is the toggle's.

#include "settings/PrefKeys.h"

inline bool SoundSettingOn() {
    return PrefKeys::Get(PrefKeys::Sound) == 1;
}
