/*
 * Removes a broken object and hands it to one check of the rule holder; the guarded variant first
 * asks whether the task is shown.
 */
#include "mischief/BreakListener.h"

#include "mischief/TaskCheckManager.h"
#include "platform/core/Engine.h"

void BreakListener::DestroyAndReport(engine::Behaviour& listener, Check check) {
    engine::SceneObject& object = listener.sceneObject();
    engine::Destroy(object);
    if (TaskCheckManager* rules = TaskCheckManager::instance.get()) (rules->*check)(object);
}

void BreakListener::DestroyAndReportOnceShown(engine::Behaviour& listener, Check check,
                                              int absoluteTaskIndex) {
    const TaskCheckManager* rules = TaskCheckManager::instance.get();
    // Without a rule holder the object is still destroyed, just not reported.
    if (rules != nullptr && !rules->IsTaskShown(absoluteTaskIndex)) return;
    DestroyAndReport(listener, check);
}
