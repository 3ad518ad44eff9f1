/*
 * Holds an object's identity, active flags and components, and finds components by type. Matching
 * uses dynamic_cast, so asking for a base class also finds derived ones. Searches downwards share
 * Walk, while the search upwards follows parent().
 */
#pragma once
// SceneObject: a named, tagged object of a scene that owns its components. Its Transform is
// always its first component.

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Component;
class Behaviour;
class Scene;
class Transform;

class SceneObject final : public Object {
public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Activation and deactivation run the enabled/disabled calls of the whole subtree whose
    // active-in-hierarchy changes; deactivation ends the routines of its behaviours.
    void SetActive(bool value);

    Transform& transform() const { return *transform_; }
    Scene& scene() const { return *scene_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move; it stays valid because the component lives on the heap, whatever
        // components_ does as it grows. The owner is set in Attach, after T's constructor has
        // finished, so that constructor cannot rely on it.
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_) {
            // Components are tried in the order they were added, so the first match wins when
            // there are several.
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsQueued(*c)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !IsQueued(*c)) out.push_back(t);
        }
        return out;
    }
    // Depth first, this object first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        Walk(includeInactive, [&](const SceneObject& o) {
            // Overwritten at each object visited. Returning false at the first hit stops the walk,
            // so the hit is kept; without one the last value is null.
            found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        Walk(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    bool destroyQueued() const { return destroyQueued_; }

    // The hierarchy seen from the object side (the same as through transform()).
    std::size_t childCount() const;
    SceneObject& child(std::size_t index) const;
    SceneObject* parent() const;

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    static bool IsQueued(const Component& c);
    // Visits this object and its descendants depth first until `visit` returns false.
    template <class F>
    bool Walk(bool includeInactive, F&& visit) const;
    // Reads the parent's cached flag, not the whole chain above, so the parent must be up to date
    // before its children are refreshed.
    void RefreshActiveInHierarchy();

    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    // The object's own switch, kept unchanged when an ancestor is turned off, so the object
    // returns to its former state with that ancestor.
    bool activeSelf_ = true;
    // activeSelf_ combined with the parent's value of this same flag; changes are reported to the
    // engine.
    bool activeInHierarchy_ = true;
    bool destroyQueued_ = false;
    // Not owning: points at the first entry of components_, which is destroyed last.
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "platform/core/Transform.h"

namespace engine {

template <class F>
bool SceneObject::Walk(bool includeInactive, F&& visit) const {
    // Skips the whole subtree but returns true, so the walk goes on with the siblings; false is
    // kept for "stop everything".
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    // The count is read afresh at each step, so the index stays in range if `visit` shortens the
    // child list.
    for (std::size_t i = 0; i < childCount(); ++i) {
        // `visit` is passed on as an lvalue, so one callable with one state serves the whole walk.
        if (!child(i).Walk(includeInactive, visit)) return false;
    }
    return true;
}

template <class T>
T* SceneObject::GetComponentInParent() const {
    // Starts with this object itself and climbs to the root, looking at inactive objects too.
    for (const SceneObject* o = this; o != nullptr; o = o->parent()) {
        if (T* found = o->GetComponent<T>()) return found;
    }
    return nullptr;
}

}  // namespace engine
