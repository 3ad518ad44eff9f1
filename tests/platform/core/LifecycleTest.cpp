/*
 * Pins down the order in which the engine calls behaviours, from creation through frame ticks to
 * destruction. Recorders append each call they receive to one shared list, and the tests build a
 * scene, run frames and compare that list with the expected sequence. The list is cleared between
 * phases, so each comparison covers just the calls made since then. Further cases cover
 * references, activation, prefabs, searching and which behaviours each tick reaches.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <utility>
#include <vector>

#include "Harness.h"

using namespace engine;
using testing_support::Harness;

namespace {

// Shared by the recorders of a test, so that calls on different objects land in one sequence. The
// fixture empties it before each test.
std::vector<std::string> g_calls;

// Records every engine call it receives as "name:Call".
class Recorder : public Behaviour {
public:
    // The default lets AddComponent create a recorder without arguments. Passing the label here
    // matters in a live scene, where Awake runs before AddComponent returns.
    explicit Recorder(std::string l = {}) : label(std::move(l)) {}
    std::string label;
    // Optional hooks that run after the call itself is noted, so whatever a hook triggers appears
    // later in the list. An empty hook is skipped.
    std::function<void(Recorder&)> onStart;
    std::function<void(Recorder&)> onUpdate;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override {
        Note("Start");
        if (onStart) onStart(*this);
    }
    void Update() override {
        Note("Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* call) { g_calls.push_back(label + ":" + call); }
};

// Sets the label after creation, which is early enough only while a scene or prefab is being
// built, because Awake is held back until the build ends.
Recorder& AddRecorder(SceneObject& o, std::string label) {
    auto& r = o.AddComponent<Recorder>();
    r.label = std::move(label);
    return r;
}

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { g_calls.clear(); }
    Harness h;
};

TEST_F(LifecycleTest, SceneBuildCreatesBehavioursInOrderAfterTheWholeBuild) {
    Recorder* b = nullptr;
    h.Build([&](Scene& s) {
        // Labels are set after AddComponent, as an author sets fields: Awake must see them.
        AddRecorder(s.CreateObject("a"), "a");
        b = &AddRecorder(s.CreateObject("b"), "b");
        EXPECT_TRUE(g_calls.empty());
    });
    // Each behaviour gets Awake and OnEnable as a pair before the next one wakes, so b is not yet
    // awake when a is enabled.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable"}));
    g_calls.clear();
    h.Step();
    // The frame goes phase by phase instead: both Starts come before the first Update, and both
    // Updates before the first LateUpdate.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update",
                                                 "a:LateUpdate", "b:LateUpdate"}));
    EXPECT_TRUE(b->started());
}

TEST_F(LifecycleTest, ObjectsMadeAndDestroyedMidFrame) {
    Recorder* spawner = nullptr;
    Recorder* victim = nullptr;
    Ref<SceneObject> spawned;
    h.Build([&](Scene& s) {
        spawner = &AddRecorder(s.CreateObject("spawner"), "spawner");
        victim = &AddRecorder(s.CreateObject("victim"), "victim");
    });
    h.Step();
    g_calls.clear();

    bool once = false;
    spawner->onUpdate = [&](Recorder&) {
        // The hook runs again in the next frame, when the victim is already gone. This guard keeps
        // it from touching the stale pointer and from spawning a second object.
        if (std::exchange(once, true)) return;
        SceneObject& o = h.scene().CreateObject("late");
        o.AddComponent<Recorder>("late");  // a live scene outside a build: created at once
        spawned = Ref<SceneObject>(&o);
        Destroy(victim->sceneObject());
    };
    h.Step();
    // The newcomer is created at once but joins the frame calls only from the next frame; the
    // destroyed object still gets this frame's calls and is removed at the end of the frame.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"spawner:Update", "late:Awake", "late:OnEnable",
                                        "victim:Update", "spawner:LateUpdate", "victim:LateUpdate",
                                        "victim:OnDisable", "victim:OnDestroy"}));
    g_calls.clear();
    h.Step();
    // The newcomer's Start comes ahead of the older spawner's Update, since pending Starts run
    // first. Within each tick it takes its place last, by creation order.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"late:Start", "spawner:Update", "late:Update",
                                                 "spawner:LateUpdate", "late:LateUpdate"}));
    EXPECT_TRUE(spawned);
}

TEST_F(LifecycleTest, RefEmptiesWhenItsTargetIsDestroyedAtTheEndOfTheFrame) {
    Recorder* r = nullptr;
    h.Build([&](Scene& s) { r = &AddRecorder(s.CreateObject("o"), "o"); });
    // References to the behaviour, its object and its transform are held side by side to show that
    // all three empty together.
    Ref<Recorder> ref(r);
    Ref<SceneObject> objectRef(&r->sceneObject());
    Ref<Transform> transformRef(&r->transform());

    bool seenDuringFrame = false;
    r->onUpdate = [&](Recorder& self) {
        Destroy(self.sceneObject());
        // Read after Destroy in the same call: the request only marks the object, so the reference
        // still holds until the frame ends.
        seenDuringFrame = static_cast<bool>(ref);
    };
    h.Step();
    EXPECT_TRUE(seenDuringFrame);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(transformRef);
    EXPECT_EQ(ref, nullptr);
    EXPECT_EQ(FindObjectByName("o"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestroyWaitsScaledTime) {
    SceneObject* o = nullptr;
    h.Build([&](Scene& s) { o = &s.CreateObject("o"); });
    Ref<SceneObject> ref(o);
    // The delay counts scaled time: 0.9 s pass, the 5 s at time scale 0 add nothing, and the last
    // 0.2 s bring the total to 1.1 s.
    Destroy(*o, 1.0f);
    h.Advance(0.9);
    EXPECT_TRUE(ref);
    h.SetTimeScale(0.0f);
    h.Advance(5.0);
    EXPECT_TRUE(ref);
    h.SetTimeScale(1.0f);
    h.Advance(0.2);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, ActivationRunsEnableCallsForTheSubtreeAndInactiveObjectsWaitForAwake) {
    SceneObject* parent = nullptr;
    SceneObject* child = nullptr;
    h.Build([&](Scene& s) {
        parent = &s.CreateObject("parent");
        child = &s.CreateObject("child", &parent->transform());
        AddRecorder(*parent, "p");
        AddRecorder(*child, "c");
        // Switched off before the build ends, so neither recorder wakes with the scene.
        parent->SetActive(false);
    });
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own switch is untouched; it is inactive only through its parent.
    EXPECT_TRUE(child->activeSelf());

    parent->SetActive(true);
    // The first activation delivers the Awake calls that were held back, parent before child.
    // Later activations would not repeat them.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"p:Awake", "p:OnEnable", "c:Awake", "c:OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p:OnDisable", "c:OnDisable"}));
    g_calls.clear();
    h.Step();
    EXPECT_TRUE(g_calls.empty());  // inactive objects get no calls
}

TEST_F(LifecycleTest, DisabledBehaviourGetsNoStartUntilEnabled) {
    Recorder* r = nullptr;
    h.Build([&](Scene& s) {
        r = &AddRecorder(s.CreateObject("o"), "o");
        r->SetEnabled(false);
    });
    // Awake depends on the object being active, not on the behaviour being enabled, so it arrives
    // here without OnEnable.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o:Awake"}));
    h.Step();
    EXPECT_FALSE(r->started());
    r->SetEnabled(true);
    h.Step();
    EXPECT_TRUE(r->started());
    EXPECT_EQ(g_calls, (std::vector<std::string>{"o:Awake", "o:OnEnable", "o:Start", "o:Update",
                                                 "o:LateUpdate"}));
}

TEST_F(LifecycleTest, InstantiateBuildsThePrefabBeforeItsBehavioursWake) {
    // A prefab is a function that builds its objects in the scene it is given and returns the
    // root, which Instantiate then places.
    Prefab prefab = [](Scene& s) -> SceneObject& {
        SceneObject& root = s.CreateObject("root");
        AddRecorder(root, "root");
        AddRecorder(s.CreateObject("part", &root.transform()), "part");
        return root;
    };
    SceneObject& copy = Instantiate(prefab, {1, 2, 3}, Euler(0, 90, 0));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root:Awake", "root:OnEnable", "part:Awake",
                                                 "part:OnEnable"}));
    EXPECT_EQ(copy.transform().position(), Vector3(1, 2, 3));
    // The part has no offset of its own, so it sits at the root's position, z = 3, whatever the
    // rotation.
    EXPECT_NEAR(copy.transform().GetChild(0)->position().z, 3.0f, 1e-5f);
    // The search begins with the object itself, so the root's own recorder is found before the
    // part's.
    EXPECT_EQ(copy.GetComponentInChildren<Recorder>()->label, "root");
    EXPECT_EQ(copy.GetComponentsInChildren<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, FindingSkipsInactiveObjectsUnlessAsked) {
    h.Build([&](Scene& s) {
        SceneObject& a = s.CreateObject("a");
        a.SetTag("Granny");
        AddRecorder(a, "a");
        SceneObject& b = s.CreateObject("b");
        b.SetTag("Granny");
        b.SetActive(false);
    });
    EXPECT_EQ(FindGameObjectsWithTag("Granny").size(), 1u);
    EXPECT_EQ(FindWithTag("Granny")->name(), "a");
    EXPECT_EQ(FindObjectByName("b"), nullptr);
    EXPECT_NE(FindObjectOfType<Recorder>(), nullptr);
    // Inactive objects are included here, yet the count stays at 1 because b carries no recorder.
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
}

// Has a late tick and a fixed tick of its own, and no frame tick.
class LateOnly : public Behaviour {
public:
    // Must be set before the first tick, as both ticks write through it unchecked. The test sets
    // it during the build, before any frame runs.
    std::vector<std::string>* calls = nullptr;
    std::string label;
    void FixedUpdate() override { calls->push_back(label + ":Fixed"); }
    void LateUpdate() override { calls->push_back(label + ":Late"); }
};

TEST_F(LifecycleTest, EachTickReachesExactlyTheBehavioursThatHaveItInCreationOrder) {
    std::vector<std::string> calls;
    Recorder* first = nullptr;
    LateOnly* second = nullptr;
    Recorder* third = nullptr;
    h.Build([&](Scene& s) {
        first = &AddRecorder(s.CreateObject("a"), "a");
        second = &s.CreateObject("b").AddComponent<LateOnly>();
        second->calls = &calls;
        second->label = "b";
        third = &AddRecorder(s.CreateObject("c"), "c");
    });
    // Writes to the local list that the other class uses too, so the two kinds of tick can be
    // compared in order. The label comes from the argument, which is why the third recorder can
    // share this hook.
    first->onUpdate = [&](Recorder& r) { calls.push_back(r.label + ":Update"); };
    third->onUpdate = first->onUpdate;
    h.Step(3);  // a frame of 1/90 s: the fixed step comes every few frames
    h.Advance(0.1);
    calls.clear();
    h.Step();
    // Whatever ran in the fixed step came first; then frame ticks, then late ticks.
    std::erase(calls, "b:Fixed");
    EXPECT_EQ(calls, (std::vector<std::string>{"a:Update", "c:Update", "b:Late"}));

    // Switching off and on again keeps a behaviour in its ticks; removing one takes it out.
    second->SetEnabled(false);
    h.Step();
    second->SetEnabled(true);
    Destroy(first->sceneObject());
    h.Step();
    // Cleared after the step, because the destroyed object still received its last Update during
    // that frame.
    calls.clear();
    // Nine frames rather than one, so that the span is sure to contain fixed steps as well as
    // frame ticks.
    h.Advance(0.1);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:Fixed"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "b:Late"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "c:Update"), calls.end());
    EXPECT_EQ(std::find(calls.begin(), calls.end(), "a:Update"), calls.end());
}

}  // namespace
