/*
 * Hands the plate to DestroyAndReport together with the plate-counting rule.
 */
#include "mischief/PlateBreakListener.h"

#include "mischief/TaskCheckManager.h"

void PlateBreakListener::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForPlates);
}
