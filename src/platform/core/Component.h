#pragma once
// Component: a part of a scene object. Behaviour: a component with an enabled flag and the
// engine's calls. The calls and their order are written down once, in Engine.h.

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;       // defined by the physics layer
struct Collision;     // defined by the physics layer

class Component : public Object {
public:
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
    bool destroyQueued_ = false;
};

class Behaviour : public Component {
public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Enabling runs OnEnable (and later Start); disabling runs OnDisable. Routines go on.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Engine calls ------------------------------------------------------------------------
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionStay(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Routines ----------------------------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int runningRoutines() const;

    // Delayed calls of a member in scaled time, named by the member so they can be cancelled.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        InvokeKeyed(KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay,
                    -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        InvokeKeyed(KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay,
                    rate);
    }
    template <class T>
    void CancelInvoke(void (T::*method)()) {
        CancelInvokeKeyed(KeyOf(method));
    }
    template <class T>
    bool IsInvoking(void (T::*method)()) const {
        return IsInvokingKeyed(KeyOf(method));
    }
    void CancelInvoke();
    // A delayed call of any action (not cancellable by name, only with CancelInvoke()).
    void InvokeAction(std::function<void()> action, float delay);

    bool awoken() const { return awoken_; }
    bool started() const { return started_; }

private:
    friend class Engine;
    friend class SceneObject;

    template <class M>
    static std::uintptr_t KeyOf(M method) {
        // A stable key per member function: the bytes of the member pointer, hashed.
        unsigned char bytes[sizeof(M)];
        std::memcpy(bytes, &method, sizeof(M));
        std::uintptr_t h = 1469598103934665603ull;
        for (unsigned char b : bytes) h = (h ^ b) * 1099511628211ull;
        return h | 1u;  // never 0, which names the unnamed actions
    }
    void InvokeKeyed(std::uintptr_t key, std::function<void()> action, float delay, float rate);
    void CancelInvokeKeyed(std::uintptr_t key);
    bool IsInvokingKeyed(std::uintptr_t key) const;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

}  // namespace engine

#include "platform/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine
