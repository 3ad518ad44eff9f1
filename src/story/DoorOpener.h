#pragma once
// Opens the shut doors on its walker's way, as a person does: when her path crosses the
// doorway of a door that is not fully open within `reach` metres, she stops short of it,
// opens it (with the door's sound), waits while the leaf swings clear and walks on. A door
// the cat shuts again in front of her is opened again; a new path that no longer crosses the
// door lets her go at once. The door keeps one state, so her opening and the cat's door
// button never pull against each other: whoever pressed last decides.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class AudioSource;
class NavMeshAgent;
}  // namespace engine
class DoorHandler;

class DoorOpener : public engine::Behaviour {
public:
    engine::Ref<engine::NavMeshAgent> agent;  // the walker; held still while a door swings
    // The doors she may open; each is seen by its doorway gate (DoorHandler::navGate).
    std::vector<engine::Ref<DoorHandler>> doors;
    // Metres along her path before a doorway at which she opens its door: beyond the reach of
    // the swinging leaf, so it never sweeps through her.
    float reach = 1.6f;
    engine::Ref<engine::AudioSource> doorSound;  // optional; heard with the sound setting on

    void Update() override;

    // The door she is waiting at, or null while she walks.
    DoorHandler* waitingAt() const { return door_.get(); }

private:
    // The first door on her path within reach that is not fully open, or null.
    DoorHandler* DoorAhead() const;
    void Release();

    engine::Ref<DoorHandler> door_;
};
