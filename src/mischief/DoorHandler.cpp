/*
 * Keeps a door's logical state, its two gates and its hinge together. Each request flips isOpen
 * and the gates at once, while a single routine turns the hinge towards that state over later
 * frames.
 */
#include "mischief/DoorHandler.h"

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshGate.h"

void DoorHandler::Start() {
    // Comes before the hinge check so that a door without a hinge still sets its gates.
    FollowWithDoorway();
    if (!hingePoint) return;
    initialRotation = hingePoint->localRotation();
    const engine::Vector3 closed = engine::EulerAngles(initialRotation);  // each in 0..360
    targetRotation = engine::Euler(closed.x, closed.y + openAngle, closed.z);
}

void DoorHandler::Open() {
    SwingTo(!isOpen);
}

bool DoorHandler::OpenIfShut() {
    if (isOpen) return false;
    SwingTo(true);
    return true;
}

void DoorHandler::FollowWithDoorway() {
    if (navGate) navGate->SetOpen(isOpen);
    if (swingGate) swingGate->SetOpen(!isOpen);
}

void DoorHandler::SwingTo(bool open) {
    isOpen = open;
    FollowWithDoorway();
    // A swing under way simply heads for the new state.
    if (!swing_.running()) swing_ = StartRoutine(Swing());
}

engine::Routine DoorHandler::Swing() {
    // Game time: a paused game holds the door where it is.
    for (;;) {
        const float goal = isOpen ? 1.0f : 0.0f;
        // openSpeed is a share of the full swing per second: at 2, a swing takes half a second.
        openness_ = engine::MoveTowards(openness_, goal, engine::Time::deltaTime() * openSpeed);
        if (!hingePoint) co_return;
        hingePoint->SetLocalRotation(engine::Slerp(initialRotation, targetRotation, openness_));
        // Exact comparison works because MoveTowards stops on the goal instead of overshooting.
        if (openness_ == goal) break;
        co_await engine::NextFrame();
    }
    engine::Log::Info((isOpen ? "🚪 Door Opened: " : "🚪 Door Closed: ") + name());
}
