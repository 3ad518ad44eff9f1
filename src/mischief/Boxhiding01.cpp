/*
 * Entering calls Hide; leaving calls ComeOut with kExitDistance.
 */
#include "mischief/Boxhiding01.h"

void Boxhiding01::EnterHiding01() {
    Hide();
}
void Boxhiding01::ExitHiding02() {
    ComeOut(kExitDistance);
}
