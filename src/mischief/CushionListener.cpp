/*
 * Reports a torn cushion without asking whether its task is shown.
 */
#include "mischief/CushionListener.h"

#include "mischief/TaskCheckManager.h"

void CushionListener::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForCushion);
}
