#pragma once
// The engine: the clock, the scenes, the routines, the behaviour calls and the frame loop.
//
// Frame order (one call of Frame()):
//   1. sample the clock
//   2. services' input phase (finger down/up callbacks)
//   3. fixed steps: fixed ticks of the behaviours, then each scene system's step (physics,
//      which delivers collision and trigger calls)
//   4. first runs (Start) of behaviours that have not run yet
//   5. frame ticks (Update)
//   6. routines whose wait is over, then delayed invocations
//   7. services' tween phase (tweens, real-time delayed calls)
//   8. scene systems' agent phase (navigation agents)
//   9. late ticks (LateUpdate; the look step)
//  10. services' render phase (desktop only)
//  11. end-of-frame routines
//  12. removals that are due, then scene loads and swaps
//
// Behaviour calls go in creation order: the order in which components were added, across
// all scenes. Each tick phase walks its own list of the behaviours that have that tick (a
// behaviour found without one leaves the list after its first call; see Behaviour). Each phase
// walks the behaviours that existed when it began; behaviours made during a phase join from the
// next one, and removals only take effect in phase 12.
//
// Lifecycle of a behaviour:
//   Awake      once, when it first belongs to a live scene, its object is active in the
//              hierarchy and no build is in progress (scene builds and Instantiate hold the
//              calls until the whole subtree exists, so references between its parts are set)
//   OnEnable   after Awake, and whenever it or its object becomes enabled/active again
//   Start      once, in phase 4 of the first frame it is active and enabled after Awake
//   OnDisable  when it or its object stops being enabled/active, and before OnDestroy
//   OnDestroy  when the object or component is removed (if Awake ran), in phase 12
// Deactivating or destroying an object ends its behaviours' routines; disabling does not.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

namespace engine {

// An engine-wide service (input, tweens, audio, rendering...) called at its frame phases.
class EngineService {
public:
    virtual ~EngineService() = default;
    virtual void OnInputPhase() {}   // phase 2
    virtual void OnTweenPhase() {}   // phase 7
    virtual void OnRenderPhase() {}  // phase 10
    virtual void OnFrameEnd() {}     // after phase 12
    virtual void OnPause(bool /*paused*/) {}
    virtual void OnSceneUnloading(Scene& /*scene*/) {}
    virtual void OnQuit() {}
};

struct EngineConfig {
    ClockMode clock = ClockMode::Manual;
    double manualFrameTime = 1.0 / 90.0;  // seconds per frame of the manual clock
    bool headless = true;
    bool timeFrames = false;  // time each frame's phases on the steady clock (off: no reads)
};

// Wall time of the last frame, in milliseconds, when EngineConfig::timeFrames is on.
struct FrameTiming {
    double simulationMs = 0.0;  // the whole frame but the render phase and the scene loads
    double renderMs = 0.0;      // phase 10
    double sceneLoadMs = 0.0;   // scene builds, swaps and unloads of phase 12
};

enum class FramePhase {
    Idle,
    Clock,
    Input,
    Fixed,
    Start,
    Update,
    Routines,
    Tweens,
    Agents,
    Late,
    Render,
    EndOfFrame,
    Removals
};

// A template: a function that builds a subtree in a scene and returns its root.
using Prefab = std::function<SceneObject&(Scene& scene)>;

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine that is running; there is one at a time.
    static Engine& Current();
    static bool HasCurrent();

    const EngineConfig& config() const { return config_; }
    Clock& clock() { return clock_; }
    SceneManager& scenes() { return *scenes_; }
    RoutineScheduler& routines() { return routines_; }
    FramePhase phase() const { return phase_; }

    template <class T, class... Args>
    T& AddService(Args&&... args) {
        auto service = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *service;
        services_.emplace_back(std::type_index(typeid(T)), std::move(service));
        return ref;
    }
    template <class T>
    T* GetService() const {
        for (const auto& [type, service] : services_) {
            if (type == std::type_index(typeid(T))) return static_cast<T*>(service.get());
        }
        for (const auto& [type, service] : services_) {
            if (auto* t = dynamic_cast<T*>(service.get())) return t;
        }
        return nullptr;
    }

    // Runs one frame in the order written above.
    void Frame();
    const FrameTiming& lastFrameTiming() const { return lastFrameTiming_; }
    void RunFrames(int count);
    // Runs frames until `seconds` of unscaled time have passed.
    void RunFor(double seconds);

    // The application went to the background or under a full-screen ad (true), or came back
    // (false). Game time stands still meanwhile (Clock::SetPaused); real time goes on.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    void RequestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Saves what must survive the process (services' OnQuit). Called once by the app.
    void Shutdown();

    // Creation and removal (the free functions below forward here).
    void Destroy(SceneObject& object, float delay = 0.0f);
    void Destroy(Component& component, float delay = 0.0f);
    void DontDestroyOnLoad(SceneObject& object);
    SceneObject& Instantiate(const Prefab& prefab, const Vector3& position,
                             const Quaternion& rotation, Transform* parent = nullptr);

    // While a build is open, new behaviours are not created (Awake) until it closes.
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();
    class BuildScope {
    public:
        explicit BuildScope(Engine& e) : engine_(e) { engine_.BeginBuild(); }
        ~BuildScope() { engine_.EndBuild(); }
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

    std::size_t behaviourCount() const;
    std::size_t objectCount() const;

private:
    friend class SceneObject;
    friend class Behaviour;
    friend class SceneManager;

    void ComponentAttached(Component& component);
    void ActivationChanged(SceneObject& object, bool active);
    void EnabledChanged(Behaviour& behaviour);
    void Awaken(Behaviour& behaviour);
    void GoLive(Scene& scene);
    void DestroyNow(SceneObject& object);
    void DestroyNow(Component& component);
    void DestroyAllOf(Scene& scene);
    void RetireBehaviour(Behaviour& behaviour);
    void ProcessRemovals();
    void CompactRegistry();
    // Behaviours in creation order; a null entry was removed (or has left: started, found
    // without the tick) and goes at the next compaction.
    struct TickEntry {
        std::uint64_t order;
        Behaviour* behaviour;
    };
    using TickList = std::vector<TickEntry>;
    template <class F>
    void Tick(TickList& list, Behaviour::Call call, F&& tick);
    static void Forget(TickList& list, const Behaviour& behaviour);

    EngineConfig config_;
    Clock clock_;
    RoutineScheduler routines_;
    std::unique_ptr<SceneManager> scenes_;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineService>>> services_;

    TickList behaviours_;  // every behaviour
    TickList unstarted_;   // those whose Start has not run
    TickList fixedTicks_;
    TickList frameTicks_;
    TickList lateTicks_;
    std::uint64_t nextOrder_ = 1;
    std::vector<Ref<Behaviour>> pendingAwake_;
    struct Removal {
        Ref<SceneObject> object;
        Ref<Component> component;
        double dueAt;
    };
    std::vector<Removal> removals_;
    FramePhase phase_ = FramePhase::Idle;
    FrameTiming lastFrameTiming_;
    int buildDepth_ = 0;
    bool paused_ = false;
    bool quitRequested_ = false;
    bool shutDown_ = false;
    bool registryDirty_ = false;
};

// Free functions for game code, on the running engine ---------------------------------------

inline void Destroy(SceneObject& object, float delay = 0.0f) {
    Engine::Current().Destroy(object, delay);
}
inline void Destroy(Component& component, float delay = 0.0f) {
    Engine::Current().Destroy(component, delay);
}
inline void DontDestroyOnLoad(SceneObject& object) {
    Engine::Current().DontDestroyOnLoad(object);
}
inline SceneObject& Instantiate(const Prefab& prefab, const Vector3& position,
                                const Quaternion& rotation, Transform* parent = nullptr) {
    return Engine::Current().Instantiate(prefab, position, rotation, parent);
}
inline SceneManager& Scenes() {
    return Engine::Current().scenes();
}

// Finding (active objects only unless asked otherwise; every loaded scene, in creation order).
SceneObject* FindWithTag(const std::string& tag);
std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag);
SceneObject* FindObjectByName(const std::string& name);
void ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive = false);

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    T* found = nullptr;
    ForEachObject(
        [&](SceneObject& o) {
            found = o.GetComponent<T>();
            return found == nullptr;
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> out;
    ForEachObject(
        [&](SceneObject& o) {
            for (T* t : o.GetComponents<T>()) out.push_back(t);
            return true;
        },
        includeInactive);
    return out;
}

}  // namespace engine
