/*
 * Destroys the listener's object, then passes it to the given check if a rule holder exists.
 */
#include "mischief/BreakObjsListner.h"

#include "mischief/TaskCheckManager.h"
#include "platform/core/Engine.h"

void BreakObjsListner::DestroyAndReport(engine::Behaviour& listener, Check check) {
    engine::SceneObject& object = listener.sceneObject();
    engine::Destroy(object);
    if (TaskCheckManager* rules = TaskCheckManager::instance.get()) (rules->*check)(object);
}
