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
class Collider;    // defined by the physics layer
struct Collision;  // defined by the physics layer

class Behaviour;

class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    // This component as a behaviour, or nullptr: a dynamic_cast without its cost.
    Behaviour* AsBehaviour();

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;

protected:
    struct BehaviourKind {};
    explicit Component(BehaviourKind) : behaviour_(true) {}

private:
    friend class SceneObject;
    friend class Engine;
    SceneObject* owner_ = nullptr;
    bool destroyQueued_ = false;
    bool behaviour_ = false;  // this is a Behaviour
};

class Behaviour : public Component {
public:
    Behaviour() : Component(BehaviourKind{}) {}
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    // Enabling runs OnEnable (and later Start); disabling runs OnDisable. Routines go on.
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Engine calls ------------------------------------------------------------------------
    // The ticks and contact calls below do nothing here but note that they were reached: a
    // behaviour without its own version of one is then left out of that call (of its tick
    // list, of contact deliveries). An override never calls these base versions.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() { Lacks(Call::FixedUpdate); }
    virtual void Update() { Lacks(Call::Update); }
    virtual void LateUpdate() { Lacks(Call::LateUpdate); }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) { Lacks(Call::CollisionEnter); }
    virtual void OnCollisionStay(const Collision&) { Lacks(Call::CollisionStay); }
    virtual void OnCollisionExit(const Collision&) { Lacks(Call::CollisionExit); }
    virtual void OnTriggerEnter(Collider&) { Lacks(Call::TriggerEnter); }
    virtual void OnTriggerStay(Collider&) { Lacks(Call::TriggerStay); }
    virtual void OnTriggerExit(Collider&) { Lacks(Call::TriggerExit); }
    virtual void OnApplicationPause(bool /*paused*/) {}

    // The calls a behaviour may be without (bit flags).
    enum class Call : std::uint16_t {
        FixedUpdate = 1u << 0,
        Update = 1u << 1,
        LateUpdate = 1u << 2,
        CollisionEnter = 1u << 3,
        CollisionStay = 1u << 4,
        CollisionExit = 1u << 5,
        TriggerEnter = 1u << 6,
        TriggerStay = 1u << 7,
        TriggerExit = 1u << 8,
    };
    // False once the base version of `call` was reached: the behaviour has none of its own.
    bool MayHave(Call call) const { return (lacking_ & static_cast<std::uint16_t>(call)) == 0; }

    // Routines ----------------------------------------------------------------------------
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(const RoutineHandle& handle);
    void StopAllRoutines();
    int runningRoutines() const;

    // Delayed calls of a member in scaled time, named by the member so they can be cancelled.
    template <class T>
    void Invoke(void (T::*method)(), float delay) {
        InvokeKeyed(
            KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, -1.0f);
    }
    template <class T>
    void InvokeRepeating(void (T::*method)(), float delay, float rate) {
        InvokeKeyed(
            KeyOf(method), [this, method] { (static_cast<T*>(this)->*method)(); }, delay, rate);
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

    void Lacks(Call call) { lacking_ |= static_cast<std::uint16_t>(call); }

    std::uint64_t order_ = 0;    // creation sequence, from 1
    std::uint16_t lacking_ = 0;  // Call flags of base versions reached
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
};

inline Behaviour* Component::AsBehaviour() {
    return behaviour_ ? static_cast<Behaviour*>(this) : nullptr;
}

}  // namespace engine

#include "platform/core/SceneObject.h"

namespace engine {
template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
}  // namespace engine
