/*
 * Destroys the plate through DestroyAndReport, naming the plate count as its rule.
 */
#include "mischief/PlateBreakListenenr.h"

#include "mischief/TaskCheckManager.h"

void PlateBreakListenenr::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForPlates);
}
