#pragma once
// Object: the base of scene objects and components. Ref<T>: a checked reference to one,
// which reads empty once its target has been destroyed (never a dangling pointer).

#include <cassert>
#include <memory>
#include <type_traits>

namespace engine {

namespace detail {
struct Liveness {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    Object() : liveness_(std::make_shared<detail::Liveness>()) {}
    virtual ~Object() { liveness_->alive = false; }
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // False from the moment the engine destroys the object (the end of the frame in which
    // Destroy was called, or later for a delayed destroy).
    bool alive() const { return liveness_->alive; }

protected:
    // Called by the engine just before the object's destroyed calls run.
    void MarkDestroyed() { liveness_->alive = false; }

private:
    template <class T>
    friend class Ref;
    friend class Engine;
    std::shared_ptr<detail::Liveness> liveness_;
};

// A weak, checked reference. Empty when default-made, set to nothing, or when its target
// has been destroyed; comparing two refs compares what they read.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
    Ref(T* target) {        // NOLINT(google-explicit-constructor)
        if (target != nullptr) {
            ptr_ = target;
            liveness_ = static_cast<const Object*>(target)->liveness_;
        }
    }
    Ref(T& target) : Ref(&target) {}  // NOLINT(google-explicit-constructor)
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.get()) {}  // NOLINT(google-explicit-constructor)

    T* get() const { return liveness_ && liveness_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const {
        T* p = get();
        assert(p != nullptr && "Ref used while empty");
        return p;
    }
    T& operator*() const { return *operator->(); }
    void Reset() {
        ptr_ = nullptr;
        liveness_.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<detail::Liveness> liveness_;
};

}  // namespace engine
