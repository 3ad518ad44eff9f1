/*
 * Ties a torn curtain to CheckForCurtain, gated on task index 3.
 */
#include "mischief/CurtainListener.h"

#include "mischief/TaskCheckManager.h"

void CurtainListener::DestroyThis() {
    DestroyAndReportOnceShown(*this, &TaskCheckManager::CheckForCurtain, 3);  // tear the curtain
}
