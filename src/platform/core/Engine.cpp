/*
 * Drives the frame loop and the lifecycle of behaviours, from attachment to removal. A new
 * behaviour gets a rising order number and an entry in five lists; Awake and OnEnable follow at
 * once or when the open build closes, and Frame then walks the lists phase by phase. Destroy only
 * queues; ProcessRemovals later makes the last calls and frees the memory. Entries that drop out
 * are set to null and swept by CompactRegistry between walks, so indexes stay valid while game
 * code runs. The flags awoken_, started_, enableCalled_ and destroyQueued_ keep calls from being
 * repeated.
 */
#include "platform/core/Engine.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

#include "platform/core/Log.h"

namespace engine {

namespace {
Engine* g_current = nullptr;

using SteadyClock = std::chrono::steady_clock;

// Now on the steady clock when frames are timed, else a zero time point (no clock read).
SteadyClock::time_point Mark(bool timed) {
    return timed ? SteadyClock::now() : SteadyClock::time_point{};
}

double Milliseconds(SteadyClock::time_point from, SteadyClock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config), clock_(config.clock, config.manualFrameTime) {
    assert(g_current == nullptr && "only one engine runs at a time");
    // Published before the scene manager is built, so code reached from its constructor can
    // already use Current().
    g_current = this;
    scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
    Shutdown();
    // Tear the scenes down with their calls while every service still exists.
    scenes_.reset();
    // Services go last to first, so one added later is destroyed while the earlier ones still
    // exist. g_current is cleared after them because destructors may still ask for the engine.
    CompactRegistry();
    while (!services_.empty()) services_.pop_back();
    g_current = nullptr;
}

Engine& Engine::Current() {
    assert(g_current != nullptr && "no engine is running");
    return *g_current;
}

bool Engine::HasCurrent() {
    return g_current != nullptr;
}

// Services may be added while a phase walks them (a facade adding its service on first
// use); the walk goes by index over the ones that existed when it began.
namespace {
template <class Services, class F>
void EachService(Services& services, F&& call) {
    const std::size_t count = services.size();
    for (std::size_t i = 0; i < count; ++i) call(*services[i].second);
}
}  // namespace

// The frame -----------------------------------------------------------------------------

template <class F>
void Engine::Tick(TickList& list, Behaviour::Call call, F&& tick) {
    // The count is fixed up front, so behaviours attached by a tick wait for the next walk. Such
    // an attachment can also reallocate the list, which is why entries are reached by index and
    // not through a kept reference.
    const std::size_t count = list.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = list[i].behaviour;
        if (b != nullptr && b->started_ && b->enabled_ && b->sceneObject().activeInHierarchy()) {
            tick(*b);
            // The base version of a tick sets its lacking_ bit when it runs, so this can only be
            // known after the call. A behaviour without Update() thus costs one empty call, not
            // one per frame.
            if (!b->MayHave(call)) {
                list[i].behaviour = nullptr;
                registryDirty_ = true;
            }
        }
    }
}

void Engine::Forget(TickList& list, const Behaviour& behaviour) {
    // The binary search needs the list sorted by order. That holds because ComponentAttached
    // appends rising numbers, nulled entries keep theirs and compaction preserves the sequence.
    // Finding nothing is normal: a started behaviour may already have been swept from unstarted_.
    const auto at =
        std::lower_bound(list.begin(), list.end(), behaviour.order_,
                         [](const TickEntry& e, std::uint64_t order) { return e.order < order; });
    if (at != list.end() && at->order == behaviour.order_) at->behaviour = nullptr;
}

void Engine::Frame() {
    const bool timed = config_.timeFrames;
    const auto frameBegan = Mark(timed);
    phase_ = FramePhase::Clock;
    clock_.Sample();

    phase_ = FramePhase::Input;
    EachService(services_, [&](EngineService& service) { service.OnInputPhase(); });

    phase_ = FramePhase::Fixed;
    // A long frame runs no more fixed steps than the maximum frame time allows.
    const int maxSteps = std::max(
        1, static_cast<int>(std::ceil(clock_.maximumDeltaTime() / clock_.fixedDeltaTime())));
    // Steps beyond the cap are not run in this frame. With a maximum frame time of 0.25 s and a
    // step of 0.1 s the cap is ceil(2.5) = 3, so 5 due steps become 3. The cap never falls below
    // 1.
    const int steps = std::min(clock_.DueFixedSteps(), maxSteps);
    for (int i = 0; i < steps; ++i) {
        clock_.BeginFixedStep();
        Tick(fixedTicks_, Behaviour::Call::FixedUpdate, [](Behaviour& b) { b.FixedUpdate(); });
        for (const auto& scene : scenes_->loadedScenes()) {
            for (const auto& [type, system] : scene->systems())
                system->FixedStep(clock_.fixedDeltaTime());
        }
        for (const auto& [type, system] : scenes_->persistentScene().systems()) {
            system->FixedStep(clock_.fixedDeltaTime());
        }
    }
    clock_.EndFixedSteps();
    clock_.CatchUpFixedTime();

    phase_ = FramePhase::Start;
    {
        const std::size_t count = unstarted_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Behaviour* b = unstarted_[i].behaviour;
            // A behaviour that is disabled or inactive keeps its entry and is tried again next
            // frame. Since Tick asks for started_, a behaviour started here gets its first Update
            // in this same frame but its first FixedUpdate in a later one.
            if (b != nullptr && b->awoken_ && !b->started_ && b->enabled_ &&
                b->sceneObject().activeInHierarchy()) {
                // Marked as started and taken off the list before the call, so started() is
                // already true inside Start().
                b->started_ = true;
                unstarted_[i].behaviour = nullptr;
                registryDirty_ = true;
                b->Start();
            }
        }
    }

    phase_ = FramePhase::Update;
    Tick(frameTicks_, Behaviour::Call::Update, [](Behaviour& b) { b.Update(); });

    phase_ = FramePhase::Routines;
    routines_.RunDue(clock_.timePrecise(), clock_.realtimeSinceStartup(), clock_.frameCount());

    phase_ = FramePhase::Tweens;
    EachService(services_, [&](EngineService& service) { service.OnTweenPhase(); });

    phase_ = FramePhase::Agents;
    for (const auto& scene : scenes_->loadedScenes()) {
        for (const auto& [type, system] : scene->systems())
            system->UpdateAgents(clock_.deltaTime());
    }

    phase_ = FramePhase::Late;
    Tick(lateTicks_, Behaviour::Call::LateUpdate, [](Behaviour& b) { b.LateUpdate(); });

    phase_ = FramePhase::Render;
    const auto renderBegan = Mark(timed);
    EachService(services_, [&](EngineService& service) { service.OnRenderPhase(); });
    const auto renderEnded = Mark(timed);

    phase_ = FramePhase::EndOfFrame;
    routines_.RunEndOfFrame();

    phase_ = FramePhase::Removals;
    ProcessRemovals();
    const auto loadBegan = Mark(timed);
    // Calls made during a scene change may queue removals of their own; the second pass takes
    // those that are due before the frame ends.
    if (scenes_->ProcessPending()) ProcessRemovals();
    const auto loadEnded = Mark(timed);
    // No list is being walked at this point, so erasing entries cannot shift an index in use.
    CompactRegistry();
    EachService(services_, [&](EngineService& service) { service.OnFrameEnd(); });
    phase_ = FramePhase::Idle;
    if (timed) {
        lastFrameTiming_.renderMs = Milliseconds(renderBegan, renderEnded);
        lastFrameTiming_.sceneLoadMs = Milliseconds(loadBegan, loadEnded);
        // Simulation time is what remains of the whole: an 11 ms frame with 4 ms of rendering and
        // 2 ms of loading gives 5 ms.
        lastFrameTiming_.simulationMs = Milliseconds(frameBegan, SteadyClock::now()) -
                                        lastFrameTiming_.renderMs - lastFrameTiming_.sceneLoadMs;
    }
}

void Engine::RunFrames(int count) {
    // A quit request is looked at between frames; the frame that raised it still runs to its end.
    for (int i = 0; i < count && !quitRequested_; ++i) Frame();
}

void Engine::RunFor(double seconds) {
    // The small slack absorbs rounding. At 1/90 s per frame, one second should take 90 frames, and
    // a clock that ended a hair under 1.0 would otherwise cause a 91st.
    const double end = clock_.realtimeSinceStartup() + seconds - 1e-9;
    while (clock_.realtimeSinceStartup() < end && !quitRequested_) Frame();
}

void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    clock_.SetPaused(paused);
    EachService(services_, [&](EngineService& service) { service.OnPause(paused); });
    const std::size_t count = behaviours_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Behaviour* b = behaviours_[i].behaviour;
        // enabled_ is not asked for, so a disabled behaviour on an active object hears of the
        // pause too.
        if (b != nullptr && b->awoken_ && b->sceneObject().activeInHierarchy()) {
            b->OnApplicationPause(paused);
        }
    }
}

void Engine::Shutdown() {
    if (shutDown_) return;
    // Set before the services are called, so neither a call from within OnQuit nor the later one
    // from the destructor repeats the round.
    shutDown_ = true;
    EachService(services_, [&](EngineService& service) { service.OnQuit(); });
}

// Lifecycle ------------------------------------------------------------------------------

void Engine::ComponentAttached(Component& component) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    if (behaviour == nullptr) return;
    // The order number must be set before the entries are made, because Forget later finds them by
    // it.
    behaviour->order_ = nextOrder_++;
    for (TickList* list : {&behaviours_, &unstarted_, &fixedTicks_, &frameTicks_, &lateTicks_})
        list->push_back({behaviour->order_, behaviour});
    SceneObject& object = component.sceneObject();
    // A behaviour turned away here is not lost: GoLive collects it when its scene goes live, or
    // ActivationChanged wakes it when its object becomes active.
    if (!object.scene().live_ || !object.activeInHierarchy()) return;
    if (buildDepth_ > 0) {
        pendingAwake_.emplace_back(behaviour);
    } else {
        Awaken(*behaviour);
    }
}

void Engine::Awaken(Behaviour& b) {
    if (b.awoken_ || b.destroyQueued_) return;
    // Raised before Awake() so that switching the object off and on from inside it cannot run
    // Awake twice.
    b.awoken_ = true;
    b.Awake();
    // Awake may have changed everything tested here. If it calls SetEnabled(false) and then
    // SetEnabled(true), EnabledChanged has already run OnEnable, and enableCalled_ prevents a
    // second one.
    if (b.alive() && b.enabled_ && !b.enableCalled_ && b.sceneObject().activeInHierarchy()) {
        b.enableCalled_ = true;
        b.OnEnable();
    }
}

void Engine::EndBuild() {
    assert(buildDepth_ > 0);
    // Only the outermost build releases the waiting calls. The depth is 0 while they run, so a
    // component that an Awake attaches to a live, active object wakes at once.
    if (--buildDepth_ > 0) return;
    // Awakes may build more; the list is walked until it is empty.
    while (!pendingAwake_.empty()) {
        // The batch is moved to a local first, because an Awake that instantiates something ends a
        // build of its own and comes back through this function.
        auto pending = std::move(pendingAwake_);
        pendingAwake_.clear();
        for (auto& ref : pending) {
            Behaviour* b = ref.get();
            // Earlier Awakes in the batch may have destroyed or deactivated this one. If merely
            // inactive, it is woken by a later activation.
            if (b != nullptr && b->sceneObject().scene().live_ &&
                b->sceneObject().activeInHierarchy()) {
                Awaken(*b);
            }
        }
    }
}

void Engine::ActivationChanged(SceneObject& object, bool active) {
    if (!object.scene().live_) return;
    // Calls of this object's behaviours as they are now; components added by a call wait.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& c : object.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.emplace_back(b);
    }
    for (auto& ref : behaviours) {
        Behaviour* b = ref.get();
        // Checked anew for each entry, since the call to one behaviour may remove the next.
        if (b == nullptr || b->destroyQueued_) continue;
        if (active) {
            if (!object.activeInHierarchy()) break;  // a call switched it off again
            if (!b->awoken_) {
                if (buildDepth_ > 0) {
                    // The same behaviour can be queued twice if its object is switched off and on
                    // during a build; Awaken ignores the second entry.
                    pendingAwake_.emplace_back(b);
                } else {
                    Awaken(*b);
                }
            } else if (b->enabled_ && !b->enableCalled_) {
                b->enableCalled_ = true;
                b->OnEnable();
            }
        } else {
            if (b->enableCalled_) {
                b->enableCalled_ = false;
                b->OnDisable();
            }
            // Done even if OnDisable was not due: a behaviour disabled earlier keeps its routines,
            // and they must end with its object's activity.
            routines_.StopAll(b);
        }
    }
}

void Engine::EnabledChanged(Behaviour& b) {
    // Nothing is lost by returning early. Awaken and ActivationChanged read enabled_ themselves
    // when the behaviour wakes or its object becomes active.
    if (!b.awoken_ || !b.sceneObject().activeInHierarchy() || b.destroyQueued_) return;
    if (b.enabled_ && !b.enableCalled_) {
        b.enableCalled_ = true;
        b.OnEnable();
    } else if (!b.enabled_ && b.enableCalled_) {
        b.enableCalled_ = false;
        b.OnDisable();
    }
}

void Engine::GoLive(Scene& scene) {
    // The scope holds all Awakes until the function returns, so live_ is set and the whole scene
    // is collected before the first one runs.
    BuildScope scope(*this);
    scene.live_ = true;
    const std::size_t count = scene.objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        SceneObject* object = scene.objects_[i].get();
        if (object == nullptr || !object->activeInHierarchy()) continue;
        for (const auto& c : object->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) pendingAwake_.emplace_back(b);
        }
    }
}

// Creation and removal ------------------------------------------------------------------

void Engine::Destroy(SceneObject& object, float delay) {
    // The flag is raised in DestroyNow, not here, so one object may be queued more than once.
    // After Destroy(o, 5) and then Destroy(o), the second entry acts first and the older one finds
    // its reference empty. A negative delay counts as 0.
    if (object.destroyQueued_) return;
    removals_.push_back(
        {Ref<SceneObject>(&object), {}, clock_.timePrecise() + std::max(0.0f, delay)});
}

void Engine::Destroy(Component& component, float delay) {
    assert(dynamic_cast<Transform*>(&component) == nullptr &&
           "destroy the object, not its transform");
    if (component.destroyQueued_) return;
    removals_.push_back(
        {{}, Ref<Component>(&component), clock_.timePrecise() + std::max(0.0f, delay)});
}

void Engine::ProcessRemovals() {
    // OnDestroy calls may destroy more; those are removed in the same pass.
    for (int pass = 0; pass < 8 && !removals_.empty(); ++pass) {
        std::vector<Removal> due;
        std::vector<Removal> later;
        for (auto& r : removals_) {
            (r.dueAt <= clock_.timePrecise() + 1e-9 ? due : later).push_back(std::move(r));
        }
        // The waiting list is put back before any object is destroyed, because OnDisable and
        // OnDestroy may append to it. What is still due after eight passes stays queued for the
        // next call.
        removals_ = std::move(later);
        if (due.empty()) break;
        for (auto& r : due) {
            if (SceneObject* o = r.object.get()) DestroyNow(*o);
            if (Component* c = r.component.get()) DestroyNow(*c);
        }
    }
}

void Engine::RetireBehaviour(Behaviour& b) {
    // Routines go first, then the tick entries, which are nulled and not erased since a walk may
    // be under way.
    routines_.ForgetOwner(&b);
    for (TickList* list : {&behaviours_, &unstarted_, &fixedTicks_, &frameTicks_, &lateTicks_})
        Forget(*list, b);
    registryDirty_ = true;
}

void Engine::DestroyNow(SceneObject& root) {
    if (root.destroyQueued_) return;
    // The subtree, parent before children.
    std::vector<SceneObject*> subtree;
    root.Walk(true, [&](const SceneObject& o) {
        subtree.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    std::vector<Behaviour*> behaviours;
    for (SceneObject* o : subtree) {
        // The whole subtree is flagged before any game code runs. A call that destroys or enables
        // something inside it then has no further effect.
        o->destroyQueued_ = true;
        for (const auto& c : o->components()) {
            c->destroyQueued_ = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) behaviours.push_back(b);
        }
    }
    // Every OnDisable in the subtree comes before the first OnDestroy, and the enableCalled_ test
    // leaves out behaviours that were never enabled or are already disabled.
    for (Behaviour* b : behaviours) {
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
    }
    for (Behaviour* b : behaviours) {
        if (b->awoken_) b->OnDestroy();
        RetireBehaviour(*b);
    }
    for (SceneObject* o : subtree) {
        // Marking waits until the last OnDestroy has returned, so those calls can still work with
        // the other parts of the subtree.
        for (const auto& c : o->components()) c->MarkDestroyed();
        o->MarkDestroyed();
    }
    // The parent may live on, so the root is detached before its memory goes.
    root.transform().SetParent(nullptr, true);
    Scene& scene = root.scene();
    // This frees the objects with their components; `root` and the pointers gathered above are
    // invalid afterwards.
    std::erase_if(scene.objects_, [](const std::unique_ptr<SceneObject>& o) {
        return o == nullptr || o->destroyQueued_;
    });
}

void Engine::DestroyNow(Component& component) {
    if (component.destroyQueued_) return;
    component.destroyQueued_ = true;
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->enableCalled_) {
            b->enableCalled_ = false;
            b->OnDisable();
        }
        if (b->awoken_) b->OnDestroy();
        RetireBehaviour(*b);
    }
    component.MarkDestroyed();
    auto& list = component.owner_->components_;
    // Erasing the owning pointer deletes the component, so `component` must not be touched after
    // this line.
    std::erase_if(list, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
}

void Engine::DestroyAllOf(Scene& scene) {
    // Services hear of the unloading first, while the scene's objects still exist.
    EachService(services_, [&](EngineService& service) { service.OnSceneUnloading(scene); });
    // Held as references and not plain pointers, because the OnDestroy calls of one root may bring
    // about the end of another.
    std::vector<Ref<SceneObject>> roots;
    for (SceneObject* root : scene.GetRootGameObjects()) roots.emplace_back(root);
    for (auto& root : roots) {
        if (SceneObject* o = root.get()) DestroyNow(*o);
    }
    scene.live_ = false;
}

void Engine::CompactRegistry() {
    if (!registryDirty_) return;
    for (TickList* list : {&behaviours_, &unstarted_, &fixedTicks_, &frameTicks_, &lateTicks_}) {
        // erase_if keeps the remaining entries in sequence, which both the creation order of calls
        // and the search in Forget depend on.
        std::erase_if(*list, [](const TickEntry& e) { return e.behaviour == nullptr; });
    }
    registryDirty_ = false;
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
    // The whole tree moves, even when a child was passed in, so parent and child never end up in
    // different scenes.
    SceneObject& root = object.transform().root().sceneObject();
    Scene& from = root.scene();
    Scene& to = scenes_->persistentScene();
    if (&from == &to) return;
    std::vector<SceneObject*> subtree;
    root.Walk(true, [&](const SceneObject& o) {
        subtree.push_back(const_cast<SceneObject*>(&o));
        return true;
    });
    for (SceneObject* o : subtree) {
        auto it = std::find_if(from.objects_.begin(), from.objects_.end(),
                               [o](const auto& p) { return p.get() == o; });
        if (it == from.objects_.end()) continue;
        // Only the owning pointer changes hands. The object stays at its address, and its
        // behaviours keep their order numbers and thus their place in each tick.
        to.objects_.push_back(std::move(*it));
        from.objects_.erase(it);
        o->scene_ = &to;
    }
}

SceneObject& Engine::Instantiate(const Prefab& prefab, const Vector3& position,
                                 const Quaternion& rotation, Transform* parent) {
    Scene& scene = parent != nullptr ? parent->sceneObject().scene() : scenes_->GetActiveScene();
    // The scope closes after the parent, position and rotation are set, so Awake already sees
    // them. Inside another build, the Awakes wait for that one to close.
    BuildScope scope(*this);
    SceneObject& root = prefab(scene);
    if (parent != nullptr) root.transform().SetParent(parent, false);
    root.transform().SetPositionAndRotation(position, rotation);
    return root;
}

std::size_t Engine::behaviourCount() const {
    return static_cast<std::size_t>(
        std::count_if(behaviours_.begin(), behaviours_.end(),
                      [](const TickEntry& e) { return e.behaviour != nullptr; }));
}

std::size_t Engine::objectCount() const {
    std::size_t n = scenes_->persistentScene().objects().size();
    for (const auto& s : scenes_->loadedScenes()) n += s->objects().size();
    return n;
}

// Finding --------------------------------------------------------------------------------

void ForEachObject(const std::function<bool(SceneObject&)>& visit, bool includeInactive) {
    SceneManager& scenes = Engine::Current().scenes();
    auto walk = [&](const Scene& scene) {
        const auto& objects = scene.objects();
        // Objects that `visit` adds to this scene are left out, as the count is taken beforehand.
        const std::size_t count = objects.size();
        for (std::size_t i = 0; i < count; ++i) {
            SceneObject* o = objects[i].get();
            // An object handed to Destroy is still visited until its removal begins, because
            // queueing does not raise this flag.
            if (o == nullptr || o->destroyQueued() || !o->alive()) continue;
            if (!includeInactive && !o->activeInHierarchy()) continue;
            if (!visit(*o)) return false;
        }
        return true;
    };
    for (const auto& scene : scenes.loadedScenes()) {
        // Returning false from `visit` ends the whole search, the persistent scene included, which
        // otherwise comes last.
        if (!walk(*scene)) return;
    }
    walk(scenes.persistentScene());
}

SceneObject* FindWithTag(const std::string& tag) {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (o.CompareTag(tag)) found = &o;
        // Returning false at the first match stops the walk, so the first object in visiting order
        // wins. The result is null when only inactive objects carry the tag.
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> FindGameObjectsWithTag(const std::string& tag) {
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.CompareTag(tag)) out.push_back(&o);
        return true;
    });
    return out;
}

SceneObject* FindObjectByName(const std::string& name) {
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (o.name() == name) found = &o;
        return found == nullptr;
    });
    return found;
}

}  // namespace engine
