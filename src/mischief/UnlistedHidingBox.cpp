/*
 * Forwards both button handlers to HidingSpot, passing its own exit distance.
 */
#include "mischief/UnlistedHidingBox.h"

void UnlistedHidingBox::EnterHiding() {
    Hide();
}
void UnlistedHidingBox::ExitHiding() {
    ComeOut(kExitDistance);
}
