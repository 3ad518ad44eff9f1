#include "mischief/CurtainListener.h"

#include "mischief/TaskCheckManager.h"

void CurtainListener::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForCurtain);
}
