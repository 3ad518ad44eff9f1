#include "content/autoplay/RandomAutoplay.h"

#include <algorithm>
#include <array>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"

using namespace engine;

namespace content::autoplay {

namespace {

// How often each kind of action is drawn (relative weights).
enum class Action { Press, Wander, Head, Look, Key, Jump, Throw };
constexpr std::array<std::pair<Action, int>, 7> kActions = {{
    {Action::Press, 4},
    {Action::Wander, 3},
    {Action::Head, 3},
    {Action::Look, 2},
    {Action::Key, 3},
    {Action::Jump, 1},
    {Action::Throw, 2},
}};

// The keys of the hand's and the boxes' buttons: pick up, door, tear, hide.
constexpr std::array<Key, 4> kActionKeys = {Key::E, Key::F, Key::R, Key::H};

// Tags of what the cat can act on.
const std::array<const char*, 6> kTargets = {"Destroy", "Tear",   "Interactable",
                                             "Door",    "Granny", "Dog"};

// m/s: a slow estimate of the cat's pace along a path with its turns, for time limits.
constexpr float kWalkSpeed = 0.4f;
constexpr float kComeOutOdds = 0.3f;   // each turn, a hidden cat comes out this often
constexpr float kFavouredOdds = 0.8f;  // a favoured control that can be pressed is, this often

}  // namespace

void RandomAutoplay::Start() {
    rng_.seed(seed);
    StartRoutine(Play());
}

void RandomAutoplay::OnDisable() {
    for (const Key key : held_) {
        if (Input* in = Input::Current()) in->InjectKey(key, false);
    }
    held_.clear();
    Autoplayer::OnDisable();
}

float RandomAutoplay::Now() const {
    return Time::unscaledTime();
}

float RandomAutoplay::Uniform(float lo, float hi) {
    return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

int RandomAutoplay::Below(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(rng_);
}

void RandomAutoplay::Hold(Key key, bool down) {
    Input* in = Input::Current();
    if (in == nullptr) return;
    const auto it = std::find(held_.begin(), held_.end(), key);
    if (down == (it != held_.end())) return;
    if (down) {
        held_.push_back(key);
    } else {
        held_.erase(it);
    }
    in->InjectKey(key, down);
}

bool RandomAutoplay::AdCovers() const {
    auto* host = Engine::Current().GetService<sdk::SdkHost>();
    return host != nullptr && host->overlay().fullScreen().has_value();
}

std::vector<std::pair<SceneObject*, Vector2>> RandomAutoplay::PressableControls() const {
    std::vector<std::pair<SceneObject*, Vector2>> out;
    for (const auto& object : Engine::Current().scenes().GetActiveScene().objects()) {
        if (!object || object->destroyQueued() || !object->activeInHierarchy()) continue;
        const auto* selectable = object->GetComponent<Selectable>();
        const auto* trigger = object->GetComponent<EventTrigger>();
        if (selectable == nullptr && trigger == nullptr) continue;
        if (selectable != nullptr && !selectable->IsInteractable()) continue;
        if (trigger != nullptr && !trigger->enabled()) continue;
        const auto* rect = object->GetComponent<RectTransform>();
        if (rect == nullptr) continue;
        const Vector2 centre = rect->screenRect().center();
        if (OnTop(centre, *object)) out.emplace_back(object.get(), centre);
    }
    return out;
}

Routine RandomAutoplay::Play() {
    while (true) {
        if (AdCovers()) {
            co_await CloseAd();
            continue;
        }
        const auto controls = PressableControls();
        SceneObject* favourite = nullptr;
        Vector2 favouriteAt{0.0f};
        for (const std::string& name : favoured) {
            for (const auto& [control, centre] : controls) {
                if (favourite == nullptr && control->name() == name) {
                    favourite = control;
                    favouriteAt = centre;
                }
            }
        }
        if (favourite != nullptr && Uniform(0.0f, 1.0f) < kFavouredOdds) {
            co_await PressControl(*favourite, favouriteAt);
            continue;
        }
        // A hidden cat cannot walk: it comes out of its box after a while.
        favourite = nullptr;
        for (const auto& [control, centre] : controls) {
            const std::string& name = control->name();
            if (name.size() >= 7 && name.compare(name.size() - 7, 7, "ComeOut") == 0 &&
                Uniform(0.0f, 1.0f) < kComeOutOdds) {
                favourite = control;
                favouriteAt = centre;
            }
        }
        if (favourite != nullptr) {
            co_await PressControl(*favourite, favouriteAt);
            continue;
        }

        int total = 0;
        for (const auto& [action, weight] : kActions) total += weight;
        int pick = Below(total);
        Action action = Action::Press;
        for (const auto& [a, weight] : kActions) {
            if (pick < weight) {
                action = a;
                break;
            }
            pick -= weight;
        }
        switch (action) {
            case Action::Press:
                co_await PressAnyControl();
                break;
            case Action::Wander:
                co_await Wander();
                break;
            case Action::Head:
                co_await HeadForSomething();
                break;
            case Action::Look:
                co_await LookAround();
                break;
            case Action::Key:
                co_await PressKey(kActionKeys[static_cast<std::size_t>(Below(4))]);
                break;
            case Action::Jump:
                co_await PressKey(Key::Space);
                break;
            case Action::Throw:
                co_await TapLookArea();
                break;
        }
        // Every turn of the loop takes at least one frame, whatever the action found.
        co_await NextFrame();
    }
}

Routine RandomAutoplay::PressControl(SceneObject& control, Vector2 centre) {
    if (report) report("autoplay: press " + control.name());
    ++presses_;
    co_await Tap(centre);
}

Routine RandomAutoplay::PressAnyControl() {
    const auto controls = PressableControls();
    if (controls.empty()) co_return;
    const auto& [control, centre] =
        controls[static_cast<std::size_t>(Below(static_cast<int>(controls.size())))];
    co_await PressControl(*control, centre);
}

Routine RandomAutoplay::Wander() {
    // Walks (sometimes sprints, sometimes sidesteps) while the view swings at a steady rate.
    const float end = Now() + Uniform(0.3f, 2.5f);
    const float yawPerSecond = Uniform(-120.0f, 120.0f);
    const bool sprint = Uniform(0.0f, 1.0f) < 0.3f;
    const int side = Below(3);  // 0: none, 1: left, 2: right
    SetKey(Key::W, true);
    if (sprint) Hold(Key::LeftShift, true);
    if (side == 1) Hold(Key::A, true);
    if (side == 2) Hold(Key::D, true);
    while (Now() < end) {
        Drag(yawPerSecond * std::max(Time::unscaledDeltaTime(), 1.0f / 240.0f), 0.0f);
        co_await NextFrame();
    }
    SetKey(Key::W, false);
    Hold(Key::LeftShift, false);
    Hold(Key::A, false);
    Hold(Key::D, false);
    co_await LiftLook();
}

Routine RandomAutoplay::HeadForSomething() {
    const CatController* cat = Cat();
    if (cat == nullptr) co_return;
    // Things a walk can reach (a shut door closes a room off), with the length of the way.
    const Vector3 from = cat->transform().position();
    std::vector<std::pair<Vector3, float>> reachable;
    for (const char* tag : kTargets) {
        for (SceneObject* o : FindGameObjectsWithTag(tag)) {
            const Vector3 at = o->transform().position();
            NavMeshPath path;
            const auto floor = NavMesh::SamplePosition(Vector3(at.x, 0.0f, at.z), 2.0f);
            if (!floor || !NavMesh::CalculatePath(from, floor->position, path) ||
                path.status != NavPathStatus::Complete) {
                continue;
            }
            float length = 0.0f;
            for (std::size_t i = 1; i < path.corners.size(); ++i) {
                length += glm::length(path.corners[i] - path.corners[i - 1]);
            }
            reachable.emplace_back(at, length);
        }
    }
    if (reachable.empty()) co_return;
    const auto [goal, length] =
        reachable[static_cast<std::size_t>(Below(static_cast<int>(reachable.size())))];
    // The floor under it: what stands on a table is reached from there, or from a jump.
    co_await WalkTo(Vector3(goal.x, 0.0f, goal.z), 0.3f, 2.0f + length / kWalkSpeed);
    const auto before = PressableControls();
    co_await LookAt(goal, 3.0f, 3.0f);
    // There, it does something with it: mostly it presses what the view onto it offers
    // (the controls that showed up meanwhile), else a key or a jump with the pick-up key.
    std::vector<std::pair<SceneObject*, Vector2>> offered;
    for (const auto& now : PressableControls()) {
        const bool old = std::any_of(before.begin(), before.end(),
                                     [&](const auto& b) { return b.first == now.first; });
        if (!old) offered.push_back(now);
    }
    if (!offered.empty() && Uniform(0.0f, 1.0f) < 0.8f) {
        const auto& [control, centre] =
            offered[static_cast<std::size_t>(Below(static_cast<int>(offered.size())))];
        co_await PressControl(*control, centre);
    } else if (Below(2) == 0) {
        co_await PressKey(kActionKeys[static_cast<std::size_t>(Below(4))]);
    } else {
        Hold(Key::Space, true);
        for (int frame = 0; frame < 8 + Below(20); ++frame) co_await NextFrame();
        Hold(Key::Space, false);
        co_await PressKey(Key::E);
    }
    if (Below(2) == 0) {
        co_await PitchTo(Uniform(10.0f, 45.0f), 1.0f);
        co_await TapLookArea();
    }
}

Routine RandomAutoplay::LookAround() {
    const float yaw = Uniform(-180.0f, 180.0f);
    const float pitch = Uniform(-40.0f, 50.0f);
    const int frames = 5 + Below(40);
    for (int i = 0; i < frames; ++i) {
        Drag(yaw / static_cast<float>(frames), pitch / static_cast<float>(frames));
        co_await NextFrame();
    }
    co_await LiftLook();
}

Routine RandomAutoplay::CloseAd() {
    auto* host = Engine::Current().GetService<sdk::SdkHost>();
    if (host == nullptr) co_return;
    // Waits for the close button as a person would; the ad may close itself first.
    while (host->overlay().fullScreen().has_value()) {
        if (host->overlay().fullScreen()->closeButton) {
            if (report) report("autoplay: close the ad");
            host->overlay().CloseFullScreen();
        }
        co_await NextFrame();
    }
}

}  // namespace content::autoplay
