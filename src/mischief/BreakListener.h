#pragma once
// Placed on breakable and tearable objects. `DestroyThis` means the object has been broken
// or torn: it is removed and reported to the matching counter of the rule holder.

namespace engine {
class Behaviour;
class SceneObject;
}  // namespace engine
class TaskCheckManager;

class BreakListener {
public:
    virtual ~BreakListener() = default;
    virtual void DestroyThis() = 0;

protected:
    using Check = void (TaskCheckManager::*)(engine::SceneObject& brokenObject);
    // Destroys the listener's object (removed at the end of the frame, so the check can still
    // read it), then reports it through `check` when the rule holder exists.
    static void DestroyAndReport(engine::Behaviour& listener, Check check);
    // The house holds one curtain and one coat: torn before the board shows its task, such an
    // object is torn for show only (the hand has already played the tear and called Granny)
    // and stays, so that its task can still be done. Reports like DestroyAndReport otherwise.
    static void DestroyAndReportOnceShown(engine::Behaviour& listener, Check check,
                                          int absoluteTaskIndex);
};
