/*
 * Ties a torn coat to CheckForCoat, gated on task index 5.
 */
#include "mischief/CoatListener.h"

#include "mischief/TaskCheckManager.h"

void CoatListener::DestroyThis() {
    DestroyAndReportOnceShown(*this, &TaskCheckManager::CheckForCoat, 5);  // tear the coat
}
