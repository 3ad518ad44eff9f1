/*
 * Builds the simple scenes that the character tests move through and records trigger calls as text
 * that can be compared in order. The helpers add objects to the scene they are given and return
 * references to components held by those objects, so a reference is good only while its object
 * lives.
 */
#pragma once
// A floor (top at y = 0) and a player capsule standing on it, feet at the Transform.

#include <string>
#include <vector>

#include "Harness.h"
#include "platform/character/CharacterController.h"
#include "platform/character/FirstPersonController.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace character_test {

using namespace engine;

inline BoxCollider& MakeBox(Scene& scene, const std::string& name, const Vector3& center,
                            const Vector3& size) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(center);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

inline void MakeFloor(Scene& scene) {
    // A centre of -0.5 and a thickness of 1 bring the top to y = 0; the floor reaches 20 units
    // each way from the origin.
    MakeBox(scene, "Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(40.0f, 1.0f, 40.0f))
        .sceneObject()
        .SetTag("Ground");
}

inline CharacterController& MakePlayer(Scene& scene, const Vector3& feet, bool withFirstPerson) {
    SceneObject& o = scene.CreateObject("Player");
    o.SetTag("Player");
    o.transform().SetPosition(feet);
    auto& cc = o.AddComponent<CharacterController>();
    // Half the height of 2, so the capsule's lowest point lies at the Transform's own position.
    cc.center = Vector3(0.0f, 1.0f, 0.0f);
    cc.height = 2.0f;
    cc.radius = 0.5f;
    if (withFirstPerson) {
        // A child of the player, so it turns with the body while its local rotation stays free for
        // the view's pitch.
        SceneObject& eye = scene.CreateObject("CameraRoot", &o.transform());
        eye.transform().SetLocalPosition(Vector3(0.0f, 1.6f, 0.0f));
        o.AddComponent<FirstPersonController>().CameraTarget = eye;
    }
    return cc;
}

// Records trigger calls as "enter:Other" / "exit:Other".
class TriggerLog : public Behaviour {
public:
    std::vector<std::string> events;
    void OnTriggerEnter(Collider& other) override { events.push_back("enter:" + other.name()); }
    void OnTriggerExit(Collider& other) override { events.push_back("exit:" + other.name()); }
};

}  // namespace character_test
