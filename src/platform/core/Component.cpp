/*
 * Passes a component's questions on to its owning object, and a behaviour's routine and
 * delayed-call requests to the running engine's scheduler. The scheduler files them under the
 * behaviour's own pointer, which is how they are counted, stopped and forgotten together. Apart
 * from the destructor, the calls that go to the engine need one to be running.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

// owner_ is still null while a constructor runs, so these four accessors belong in Awake or later.
Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::name() const { return owner_->name(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(const std::string& tag) const { return owner_->CompareTag(tag); }

Behaviour::~Behaviour() {
    // The scheduler knows its owners by raw pointer, so the entry must go before the memory does.
    // A behaviour may also die when no engine runs, where Current() would assert.
    if (Engine::HasCurrent()) Engine::Current().routines().ForgetOwner(this);
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // EnabledChanged reads enabled_ to choose between OnEnable and OnDisable, so the flag is
    // stored first.
    Engine::Current().EnabledChanged(*this);
}

bool Behaviour::isActiveAndEnabled() const {
    // awoken_ keeps this false for a behaviour whose Awake is still held back by an open build.
    return enabled_ && awoken_ && sceneObject().activeInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    if (!sceneObject().activeInHierarchy()) {
        // As in the usual engines: an inactive object cannot start a routine.
        Log::Warning("Routine couldn't be started because the object '" + name() +
                     "' is inactive");
        return {};
    }
    return Engine::Current().routines().Start(this, std::move(routine));
}

void Behaviour::StopRoutine(const RoutineHandle& handle) {
    Engine::Current().routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { Engine::Current().routines().StopAll(this); }

int Behaviour::runningRoutines() const { return Engine::Current().routines().CountFor(this); }

void Behaviour::CancelInvoke() { Engine::Current().routines().CancelAllInvokes(this); }

void Behaviour::InvokeAction(std::function<void()> action, float delay) {
    // Key 0 marks an unnamed action; KeyOf sets the lowest bit, so no member's key can equal it.
    Engine::Current().routines().Invoke(this, 0, std::move(action), delay);
}

void Behaviour::InvokeKeyed(std::uintptr_t key, std::function<void()> action, float delay,
                            float rate) {
    Engine::Current().routines().Invoke(this, key, std::move(action), delay, rate);
}

void Behaviour::CancelInvokeKeyed(std::uintptr_t key) {
    Engine::Current().routines().CancelInvoke(this, key);
}

bool Behaviour::IsInvokingKeyed(std::uintptr_t key) const {
    return Engine::Current().routines().IsInvoking(this, key);
}

}  // namespace engine
