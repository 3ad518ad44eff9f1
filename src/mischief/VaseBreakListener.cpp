/*
 * Hands the shared DestroyAndReport this listener and the vase check.
 */
#include "mischief/VaseBreakListener.h"

#include "mischief/TaskCheckManager.h"

void VaseBreakListener::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForVaseBreak);
}
