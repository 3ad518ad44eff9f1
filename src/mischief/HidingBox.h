#pragma once
// A hiding box that Granny's lists refer to: while the character is inside one she knows
// about, she starts no chase and a running chase ends as a successful hide.

#include "mischief/HidingSpot.h"

class HidingBox : public HidingSpot {
public:
    static constexpr float kExitDistance = 2.5f;  // units in front of the box

    void EnterHiding();  // bound to the hide button
    void ExitHiding();   // bound to the come-out button
};
