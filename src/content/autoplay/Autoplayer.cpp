/*
 * Walking, looking and pressing become feedback loops here: a routine reads where the cat stands
 * or looks, injects one correction as a key or touch, waits a frame and measures again. WalkTo,
 * LookAt and PitchTo steer the view through Drag, which keeps one look finger down from frame to
 * frame; the look fields carry that finger's state between calls until LiftLook raises it. The
 * routines that report success share one flag and clear it on entry, so read ok() before starting
 * the next. Taps use a second finger and leave the look state alone.
 */
#include "content/autoplay/Autoplayer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "player/CatController.h"

using namespace engine;

namespace content::autoplay {

namespace {

constexpr float kCornerReached = 0.3f;   // metres: a path corner this close counts as passed
constexpr float kWalkCone = 35.0f;       // degrees: the cat walks only when heading this well
constexpr float kReplanSeconds = 0.5f;   // the path is planned again this often
constexpr float kStuckDistance = 0.05f;  // metres: less than this while walking is stuck
constexpr float kStuckSeconds = 1.0f;    // game time stuck before a step to the side
constexpr float kSidestepSeconds = 0.35f;

Vector2 ScreenSize() {
    const Input* in = Input::Current();
    return in != nullptr ? Vector2(in->screenWidth(), in->screenHeight()) : Vector2(1280, 720);
}

// Degrees to turn from `from` to `to`, in -180..180.
float Turn(float from, float to) {
    return DeltaAngle(from, to);
}

}  // namespace

// Only the first hit counts. The climb through its parents lets a button's caption stand for the
// button, while a control covered by another one fails.
bool Autoplayer::OnTop(Vector2 point, const SceneObject& object) {
    const std::vector<UIRaycastHit> hits = RaycastAll(point);
    if (hits.empty() || hits.front().object == nullptr) return false;
    for (const Transform* t = &hits.front().object->transform(); t != nullptr; t = t->parent()) {
        if (&t->sceneObject() == &object) return true;
    }
    return false;
}

float Autoplayer::Now() const {
    return Time::time();
}

// Returns the first match and skips objects already queued for destruction. It does not test
// whether the object is active.
SceneObject* Autoplayer::FindObject(const std::string& name) {
    Scene& scene = Engine::Current().scenes().GetActiveScene();
    for (const auto& object : scene.objects()) {
        if (object && !object->destroyQueued() && object->name() == name) return object.get();
    }
    return nullptr;
}

CatController* Autoplayer::Cat() {
    return CatController::instance.get();
}

float Autoplayer::Heading() {
    const CatController* cat = Cat();
    if (cat == nullptr) return 0.0f;
    const Vector3 f = cat->transform().forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}

float Autoplayer::FlatDistance(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

void Autoplayer::OnDisable() {
    // Nothing stays held when the script stops.
    SetKey(Key::W, false);
    if (Input* in = Input::Current(); in != nullptr && lookDown_) {
        in->InjectTouch(kLookFinger, TouchPhase::Canceled, lookAt_);
    }
    lookDown_ = false;
}

void Autoplayer::SetKey(Key key, bool down) {
    Input* in = Input::Current();
    if (in == nullptr) return;
    if (key == Key::W) {
        // WalkTo sets W on each pass of its loop, so only changes are injected. Other keys go
        // through untracked.
        if (walkKeyDown_ == down) return;
        walkKeyDown_ = down;
    }
    in->InjectKey(key, down);
}

bool Autoplayer::FreeLookPoint(Vector2 preferred, Vector2& out) const {
    const SceneObject* look = FindObject("Look Area");
    if (look == nullptr) return false;
    const Vector2 size = ScreenSize();
    // Rings of candidates around the preferred point, nearest first.
    for (float radius = 0.0f; radius < size.x; radius += 40.0f) {
        const int steps = radius == 0.0f ? 1 : 16;
        for (int i = 0; i < steps; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(steps);
            Vector2 p = preferred + radius * Vector2(std::cos(a), std::sin(a));
            // Candidates keep 2 pixels from the border, inside the 1 pixel limit Drag clamps to,
            // so a fresh finger has some room to move.
            if (p.x < 2.0f || p.y < 2.0f || p.x > size.x - 2.0f || p.y > size.y - 2.0f) continue;
            if (OnTop(p, *look)) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

// Needs repeated calls, one a frame: the first only puts the finger down, later ones move it, and
// one that finds it spent at an edge lifts it.
void Autoplayer::Drag(float yaw, float pitch) {
    Input* in = Input::Current();
    CatController* cat = Cat();
    if (in == nullptr || cat == nullptr) return;
    // The floor keeps the divisions below from blowing up when the sensitivity is close to zero.
    const float perPixel = std::max(cat->DegreesPerPixel(ControlScheme::Touch), 1e-3f);
    // A move turns the view only on the next frame, when this frame's error is still seen:
    // half of it each frame closes in without swinging past.
    const Vector2 want(0.5f * yaw / perPixel, -0.5f * pitch / perPixel);
    const Vector2 size = ScreenSize();
    if (!lookDown_) {
        // Down where the whole way of the drag lies ahead of the finger.
        const Vector2 preferred(want.x >= 0.0f ? size.x * 0.52f : size.x - 20.0f,
                                want.y >= 0.0f ? size.y * 0.12f : size.y * 0.88f);
        // With no free point the finger stays up, and the next call searches again.
        if (!FreeLookPoint(preferred, lookAt_)) return;
        in->InjectTouch(kLookFinger, TouchPhase::Began, lookAt_);
        lookDown_ = true;
        lookMoved_ = false;
        lookAtEdge_ = false;
        return;
    }
    if (lookAtEdge_ && lookMoved_) {
        // The finger ran out of screen: it lifts and comes down again next frame.
        in->InjectTouch(kLookFinger, TouchPhase::Ended, lookAt_);
        lookDown_ = false;
        return;
    }
    Vector2 next = lookAt_ + want;
    const Vector2 clamped = glm::clamp(next, Vector2(1.0f), size - Vector2(1.0f));
    lookAtEdge_ = clamped != next;
    next = clamped;
    // Since half the error is asked for, this stops the drag once the error is below about one
    // pixel's worth of turning.
    if (glm::length(next - lookAt_) < 0.5f) {
        // Down on an edge with nowhere to go: a step back makes the next lift no tap.
        if (!lookAtEdge_ || lookMoved_) return;
        next = lookAt_ - glm::sign(want);
    }
    in->InjectTouch(kLookFinger, TouchPhase::Moved, next);
    lookAt_ = next;
    lookMoved_ = true;
}

Routine Autoplayer::LiftLook() {
    Input* in = Input::Current();
    if (!lookDown_ || in == nullptr) co_return;
    if (!lookMoved_) {
        // A lift without a move would read as a tap (and throw what the cat holds).
        lookAt_ += Vector2(1.0f, 0.0f);
        in->InjectTouch(kLookFinger, TouchPhase::Moved, lookAt_);
        lookMoved_ = true;
        co_await NextFrame();
    }
    // lookAt_ has followed each move, so the finger ends where it last was. The frame after it
    // lets the lift apply before the caller injects more.
    in->InjectTouch(kLookFinger, TouchPhase::Ended, lookAt_);
    lookDown_ = false;
    co_await NextFrame();
}

Routine Autoplayer::WalkTo(Vector3 goal, float within, float seconds) {
    ok_ = false;
    // With no walkable point within 2 metres the goal stays as given.
    if (const auto hit = NavMesh::SamplePosition(goal, 2.0f)) goal = hit->position;
    const float end = Now() + seconds;
    NavMeshPath path;
    float replanAt = 0.0f;
    // Corner 0 is where the path starts, under the cat, so steering begins at the one after it.
    std::size_t corner = 1;
    Vector3 stuckAt{0.0f};
    float stuckSince = Now();
    Key sidestep = Key::D;
    while (Now() < end) {
        CatController* cat = Cat();
        if (cat == nullptr) break;
        const Vector3 at = cat->transform().position();
        if (FlatDistance(at, goal) <= within) {
            ok_ = true;
            break;
        }
        if (Now() >= replanAt) {
            // Without a path the list is emptied, and unless Reroute adds corners the cat heads
            // straight for the goal.
            if (!NavMesh::CalculatePath(at, goal, path)) path.corners.clear();
            Reroute(path.corners);
            corner = 1;
            replanAt = Now() + kReplanSeconds;
        }
        // The last corner is not skipped, so the cat keeps steering for the path's end until the
        // distance test above succeeds.
        while (corner + 1 < path.corners.size() &&
               FlatDistance(at, path.corners[corner]) < kCornerReached) {
            ++corner;
        }
        const Vector3 next = corner < path.corners.size() ? path.corners[corner] : goal;
        const float heading = std::atan2(next.x - at.x, next.z - at.z) * kRad2Deg;
        const float error = Turn(Heading(), heading);
        // Outside the cone W is released and the cat turns on the spot, rather than walking off in
        // a wide arc.
        const bool walking = std::fabs(error) < kWalkCone;
        SetKey(Key::W, walking);
        // Caught on an edge the path does not know (a door swung open): a step to the side,
        // as a person would, then on again.
        if (!walking || FlatDistance(at, stuckAt) > kStuckDistance) {
            stuckAt = at;
            stuckSince = Now();
        } else if (Now() - stuckSince > kStuckSeconds) {
            // Sides alternate, starting with A since the variable begins at D, so a step into a
            // wall is followed by one the other way. W stays held meanwhile.
            sidestep = sidestep == Key::A ? Key::D : Key::A;
            SetKey(sidestep, true);
            co_await WaitSeconds(kSidestepSeconds);
            SetKey(sidestep, false);
            stuckSince = Now();
            continue;
        }
        Drag(error, 0.0f);
        co_await NextFrame();
    }
    // Success, timeout and a missing cat all come through here, so the walk key and look finger
    // are released each time. LiftLook leaves ok_ as it was.
    SetKey(Key::W, false);
    co_await LiftLook();
}

Routine Autoplayer::LookAt(Vector3 point, float seconds, float tolerance) {
    ok_ = false;
    const float end = Now() + seconds;
    int steady = 0;
    while (Now() < end) {
        CatController* cat = Cat();
        if (cat == nullptr || !cat->CameraTarget) break;
        const Vector3 eye = cat->CameraTarget->transform().position();
        const Vector3 to = point - eye;
        const float heading = std::atan2(to.x, to.z) * kRad2Deg;
        // Positive means down, matching the cat's pitch: a point 1 metre ahead and 1 metre below
        // the eye gives 45 degrees.
        const float pitch = std::atan2(-to.y, glm::length(Vector2(to.x, to.z))) * kRad2Deg;
        const float yawError = Turn(Heading(), heading);
        const float pitchError = pitch - cat->pitch();
        if (std::fabs(yawError) < tolerance && std::fabs(pitchError) < tolerance) {
            // A drag shows only a frame later, so one good reading may still have a turn on its
            // way. Two in a row, with no drag between them, show the view has settled.
            if (++steady >= 2) {
                ok_ = true;
                break;
            }
        } else {
            steady = 0;
            Drag(yawError, pitchError);
        }
        co_await NextFrame();
    }
    co_await LiftLook();
}

Routine Autoplayer::PitchTo(float pitch, float seconds) {
    ok_ = false;
    const float end = Now() + seconds;
    while (Now() < end) {
        const CatController* cat = Cat();
        if (cat == nullptr) break;
        const float error = pitch - cat->pitch();
        if (std::fabs(error) < 1.0f) {
            ok_ = true;
            break;
        }
        Drag(0.0f, error);
        co_await NextFrame();
    }
    co_await LiftLook();
}

Routine Autoplayer::Tap(Vector2 screenPoint) {
    Input* in = Input::Current();
    if (in == nullptr) co_return;
    in->InjectTouch(kTapFinger, TouchPhase::Began, screenPoint);
    // Down and up go in separate frames, so the press is seen before its release.
    co_await NextFrame();
    in->InjectTouch(kTapFinger, TouchPhase::Ended, screenPoint);
    co_await NextFrame();
}

Routine Autoplayer::PressButton(SceneObject& button, float seconds) {
    ok_ = false;
    // The button may be destroyed while this waits; the reference then turns null and the loop
    // ends with ok_ false.
    const Ref<SceneObject> target(&button);
    // Unscaled time, unlike Now() here, so the limit still runs out while the game is paused.
    const float end = Time::unscaledTime() + seconds;
    while (target && Time::unscaledTime() < end) {
        const auto* rect = target->GetComponent<RectTransform>();
        if (target->activeInHierarchy() && rect != nullptr) {
            const Vector2 centre = rect->screenRect().center();
            if (OnTop(centre, *target)) {
                co_await Tap(centre);
                // Success means the tap was sent with the button on top, not that the button did
                // anything.
                ok_ = true;
                co_return;
            }
        }
        co_await NextFrame();
    }
}

Routine Autoplayer::TapLookArea() {
    ok_ = false;
    Vector2 point;
    // Tries once without waiting. On a 1280 x 720 screen the search starts at about (717, 360).
    if (!FreeLookPoint(ScreenSize() * Vector2(0.56f, 0.5f), point)) co_return;
    co_await Tap(point);
    ok_ = true;
}

Routine Autoplayer::PressKey(Key key) {
    SetKey(key, true);
    co_await NextFrame();
    SetKey(key, false);
    co_await NextFrame();
}

}  // namespace content::autoplay
