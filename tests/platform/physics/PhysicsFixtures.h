/*
 * Builds the boxes, floors and balls the physics tests are made of, and records the calls their
 * objects receive. A test makes pieces inside its scene setup, attaches a ContactLog where it
 * wants to listen, and compares the recorded strings after running the scene.
 */
#pragma once
// Small scene pieces shared by the physics tests.

#include <string>
#include <vector>

#include "Harness.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace physics_test {

using namespace engine;

// Writes down every contact and trigger call it gets, as "enter:Other", "exit:Other"...
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Can be shorter than enterTags, since a contact without points adds none; do not pair the two
    // by index.
    std::vector<Vector3> enterPoints;
    std::vector<std::string> enterTags;

    // Compares whole strings, so "enter:Floor" does not count "trigger-enter:Floor".
    int Count(const std::string& event) const {
        int n = 0;
        for (const auto& e : events) n += e == event ? 1 : 0;
        return n;
    }
    // Stores the other object's name and tag as strings, so the log can be read after that object
    // is destroyed.
    void OnCollisionEnter(const Collision& c) override {
        events.push_back("enter:" + c.sceneObject->name());
        if (c.contactCount() > 0) enterPoints.push_back(c.GetContact(0).point);
        enterTags.push_back(c.sceneObject->tag());
    }
    void OnCollisionExit(const Collision& c) override {
        events.push_back("exit:" + c.sceneObject->name());
    }
    void OnTriggerEnter(Collider& other) override {
        events.push_back("trigger-enter:" + other.name());
    }
    void OnTriggerExit(Collider& other) override {
        events.push_back("trigger-exit:" + other.name());
    }
};

// Takes full edge lengths, not half extents, and adds no Rigidbody, which leaves the box static.
inline BoxCollider& MakeBox(Scene& scene, const std::string& name, const Vector3& position,
                            const Vector3& size) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(position);
    auto& box = o.AddComponent<BoxCollider>();
    box.size = size;
    return box;
}

// A floor whose top face is at y = 0.
inline BoxCollider& MakeFloor(Scene& scene, const std::string& name = "Floor") {
    BoxCollider& box =
        MakeBox(scene, name, Vector3(0.0f, -0.5f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
    // The tag stays "Ground" whatever name the caller picks.
    box.sceneObject().SetTag("Ground");
    return box;
}

// Returns the body rather than the collider, so callers can set mass, gravity or velocity on it.
inline Rigidbody& MakeBall(Scene& scene, const std::string& name, const Vector3& position,
                           float radius = 0.25f) {
    SceneObject& o = scene.CreateObject(name);
    o.transform().SetPosition(position);
    o.AddComponent<SphereCollider>().radius = radius;
    return o.AddComponent<Rigidbody>();
}

}  // namespace physics_test
