#pragma once
// Scene: owns its scene objects (in creation order) and the per-scene systems that the
// physics and navigation layers attach (one physics world, one navmesh per scene).

#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/SceneObject.h"

namespace engine {

// A per-scene system stepped by the frame loop. Systems are stepped in the order they were
// added and are deleted after every object of their scene.
class SceneSystem {
public:
    virtual ~SceneSystem() = default;
    // Phase 3, once per fixed step, after the fixed ticks of the behaviours.
    virtual void FixedStep(float /*fixedDeltaTime*/) {}
    // Phase 8, once per frame, with the scaled frame time.
    virtual void UpdateAgents(float /*deltaTime*/) {}
};

class Scene {
public:
    Scene(std::string name, std::string path, int buildIndex);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    int buildIndex() const { return buildIndex_; }
    // True once the scene has been activated (its behaviours created) and until it unloads.
    bool isLoaded() const { return live_; }

    // A new object at the origin, child of `parent` if one is given, active.
    SceneObject& CreateObject(std::string name, Transform* parent = nullptr);
    std::vector<SceneObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }

    template <class T>
    T* GetSystem() const {
        for (const auto& [type, system] : systems_) {
            if (type == std::type_index(typeid(T))) return static_cast<T*>(system.get());
        }
        return nullptr;
    }
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto system = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *system;
        systems_.emplace_back(std::type_index(typeid(T)), std::move(system));
        return ref;
    }
    template <class T>
    T& GetOrAddSystem() {
        if (T* s = GetSystem<T>()) return *s;
        return AddSystem<T>(*this);
    }
    const std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>>& systems() const {
        return systems_;
    }

private:
    friend class Engine;
    friend class SceneManager;

    std::string name_;
    std::string path_;
    int buildIndex_;
    bool live_ = false;
    std::vector<std::unique_ptr<SceneObject>> objects_;
    std::vector<std::pair<std::type_index, std::unique_ptr<SceneSystem>>> systems_;
};

}  // namespace engine
