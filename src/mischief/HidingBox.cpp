/*
 * Passes the two button calls to the shared hiding steps, with the exit 2.5 units in front of the
 * box.
 */
#include "mischief/HidingBox.h"

void HidingBox::EnterHiding() {
    Hide();
}
void HidingBox::ExitHiding() {
    ComeOut(kExitDistance);
}
