#pragma once
// The three rules for a manager's scene-wide slot (`static inline Ref<T> instance;`).

#include "platform/core/Engine.h"

namespace engine {

// The latest created wins.
template <class T>
void PublishLatest(Ref<T>& slot, T& self) {
    slot = Ref<T>(&self);
}

// The first created keeps the slot; returns true if `self` took it. An empty slot or one
// whose holder was destroyed counts as free.
template <class T>
bool PublishIfFree(Ref<T>& slot, T& self) {
    if (slot) return slot.get() == &self;
    slot = Ref<T>(&self);
    return true;
}

// The newcomer destroys the older instance (the behaviour, not its object) and takes the slot.
template <class T>
void ReplaceDestroyingOlder(Ref<T>& slot, T& self) {
    if (slot && slot.get() != &self) Destroy(*slot.get());
    slot = Ref<T>(&self);
}

// An older instance keeps the slot and the newcomer destroys its own object; returns true if
// `self` took the slot.
template <class T>
bool KeepOlderDestroyingNewcomer(Ref<T>& slot, T& self) {
    if (slot && slot.get() != &self) {
        Destroy(self.sceneObject());
        return false;
    }
    slot = Ref<T>(&self);
    return true;
}

}  // namespace engine
