#pragma once
// A door that swings on its hinge between its closed rotation and one turned `openAngle`
// degrees about the vertical axis. The door has one state, isOpen, and one swing at a time:
// a press mid-swing turns the leaf back from where it stands, so whoever presses last (the
// cat's door button, or a walker who opens it on the way) decides where it ends up.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class NavMeshGate;
class Transform;
}  // namespace engine

class DoorHandler : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> hingePoint;  // turned; the leaf hangs under it
    float openAngle = 90.0f;                    // degrees about the vertical axis
    float openSpeed = 2.0f;                     // swings per second: one takes 1 / openSpeed s
    bool isOpen = false;                        // open, or opening
    engine::Quaternion initialRotation = engine::kIdentity;  // the hinge's closed local rotation
    engine::Quaternion targetRotation = engine::kIdentity;   // the hinge's open local rotation
    // The doorway's floor on the navigation mesh (may be absent): shut while the door is, so
    // Granny goes round a closed door or waits at it, and open from the moment it opens.
    engine::Ref<engine::NavMeshGate> navGate;
    // The floor the leaf stands on when open (may be absent): shut while the door is open.
    engine::Ref<engine::NavMeshGate> swingGate;

    // Takes the closed rotation and computes the open one, once; the doorway follows isOpen.
    void Start() override;

    // Opens a closed door, closes an open one.
    void Open();
    // Opens the door unless it is open or opening already. True when this call opened it.
    bool OpenIfShut();
    // The leaf is on its way between closed and open.
    bool swinging() const { return swing_.running(); }

private:
    void FollowWithDoorway();
    void SwingTo(bool open);
    engine::Routine Swing();

    float openness_ = 0.0f;  // the leaf's place along its swing: 0 closed, 1 open
    engine::RoutineHandle swing_;
};
