#pragma once
// The twin of HidingBox that Granny's lists do not hold: hiding here does not count as hiding
// from her. Coming out puts the character nearer the box.

#include "mischief/HidingSpot.h"

class UnlistedHidingBox : public HidingSpot {
public:
    static constexpr float kExitDistance = 1.5f;  // units in front of the box

    void EnterHiding();  // bound to the hide button
    void ExitHiding();   // bound to the come-out button
};
