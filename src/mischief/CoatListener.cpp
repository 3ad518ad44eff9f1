#include "mischief/CoatListener.h"

#include "mischief/TaskCheckManager.h"

void CoatListener::DestroyThis() {
    DestroyAndReport(*this, &TaskCheckManager::CheckForCoat);
}
