#include "mischief/DoorHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshGate.h"

void DoorHandler::Start() {
    FollowWithDoorway();
    if (!hingePoint) return;
    initialRotation = hingePoint->localRotation();
    const engine::Vector3 closed = engine::EulerAngles(initialRotation);  // each in 0..360
    targetRotation = engine::Euler(closed.x, closed.y + openAngle, closed.z);
}

void DoorHandler::Open() {
    if (isOpen) {
        StartRoutine(CloseDoorRoutine());
    } else {
        StartRoutine(OpenDoorRoutine());
    }
}

void DoorHandler::FollowWithDoorway() {
    if (navGate) navGate->SetOpen(isOpen);
    if (swingGate) swingGate->SetOpen(!isOpen);
}

engine::Routine DoorHandler::OpenDoorRoutine() {
    isOpen = true;
    FollowWithDoorway();
    return Swing(initialRotation, targetRotation, "🚪 Door Opened: ");
}

engine::Routine DoorHandler::CloseDoorRoutine() {
    isOpen = false;
    FollowWithDoorway();
    return Swing(targetRotation, initialRotation, "🚪 Door Closed: ");
}

engine::Routine DoorHandler::Swing(engine::Quaternion from, engine::Quaternion to,
                                   std::string logText) {
    // Game time: a paused game holds the door where it is.
    for (float t = 0.0f; t < 1.0f;) {
        t += engine::Time::deltaTime() * openSpeed;
        if (!hingePoint) co_return;
        hingePoint->SetLocalRotation(engine::Slerp(from, to, t));
        co_await engine::NextFrame();
    }
    if (!hingePoint) co_return;
    hingePoint->SetLocalRotation(to);
    engine::Log::Info(logText + name());
}
