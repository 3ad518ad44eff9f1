/*
 * Plays a whole mischief run by simulated input: one coroutine passes the opening, opens the
 * doors, plays the pranks in order and waits for the completion panel. The pranks share one path:
 * walk to a named object, use it from the floor or from a jump, then check the scene for the
 * effect. Awaited steps leave their success in the shared ok_, so it has to be read before another
 * step overwrites it. The current deadline bounds the walks and ends the prank loops. The doorways
 * recorded at the start, while the doors are shut, later serve door opening, path checks, detours
 * around open leaves and the flight from Granny.
 */
#include "content/autoplay/MischiefAutoplay.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>

#include "mischief/DoorHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "mischief/MischiefTaskBoard.h"
#include "mischief/TaskCheckManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/CatHand.h"

using namespace engine;

namespace content::autoplay {

namespace {

constexpr float kStandWithin = 0.15f;    // metres from the chosen standing point
constexpr float kBreakSeconds = 4.0f;    // a thrown object lands and breaks within this
constexpr float kThrowAhead = 2.5f;      // metres: the floor point the cat throws at
constexpr float kDoorStandOff = 1.5f;    // metres in front of a closed door, clear of its swing
constexpr float kDoorNearPath = 0.8f;    // metres: a door this close to the path is in the way
constexpr float kHideReach = 1.2f;       // metres from a box: well inside its detection radius
constexpr float kPassBy = 2.0f;          // metres: a flight never passes her closer than this
constexpr float kLeafClearance = 0.45f;  // metres the cat keeps from an open leaf's end
constexpr float kRingStep = 2.0f;        // metres from a doorway to its rooms' points of the ring
constexpr float kFleeReach = 6.0f;       // metres: how far ahead a flight looks for its next point

// Null when there is no manager or it holds no Granny. Callers that wait over frames ask again
// instead of keeping the pointer, because she may be gone by then.
MischiefGranny* Granny() {
    MischiefGameplay* manager = MischiefGameplay::instance.get();
    return manager != nullptr ? manager->Granny.get() : nullptr;
}

bool Shown(const SceneObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

// A missing board or an index outside its task list counts as not done, so such a run ends as a
// failed prank and not as a false success.
bool TaskDone(int index) {
    const MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    return board != nullptr && index >= 0 && index < static_cast<int>(board->tasks.size()) &&
           board->tasks[static_cast<std::size_t>(index)].isCompleted;
}

// These counts only feed the progress lines, by comparing before and after an attempt; whether a
// prank succeeded is read from the board. The hide, index 4, has no count and gives 0.
int Counter(int index) {
    const TaskCheckManager* rules = TaskCheckManager::instance.get();
    if (rules == nullptr) return 0;
    switch (index) {
        case 0:
            return rules->brokenVaseCount;
        case 1:
            return rules->tornCushions;
        case 2:
            return rules->BrokenPlateCount;
        case 3:
            return rules->CurtainCount;
        case 5:
            return rules->CoatCount;
        default:
            return 0;
    }
}

// Returns the button's scene object because its being active is the sign that the hand offers the
// action right now. Null without a hand or a button.
SceneObject* PickupButton() {
    CatHand* hand = CatHand::Instance.get();
    return hand != nullptr && hand->pickupButton ? &hand->pickupButton->sceneObject() : nullptr;
}

SceneObject* TearButton() {
    CatHand* hand = CatHand::Instance.get();
    return hand != nullptr && hand->tearButton ? &hand->tearButton->sceneObject() : nullptr;
}

bool Holding() {
    const CatHand* hand = CatHand::Instance.get();
    return hand != nullptr && hand->isHolding;
}

Vector3 CatPosition() {
    const CatController* cat = CatController::instance.get();
    return cat != nullptr ? cat->transform().position() : Vector3(0.0f);
}

// Flat distance from `p` to the segment a-b.
float FlatSegmentDistance(Vector3 p, Vector3 a, Vector3 b) {
    // Projects p onto a-b in the x/z plane and clamps to the ends. With a at (0, 0), b at (10, 0)
    // and p at (3, 4), t is 30/100 = 0.3, the nearest point is (3, 0) and the result is 4. A
    // segment of almost no length keeps t at 0, which gives the distance to a and avoids dividing
    // by zero.
    const Vector2 ab(b.x - a.x, b.z - a.z);
    const Vector2 ap(p.x - a.x, p.z - a.z);
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 1e-6f ? Clamp01(glm::dot(ap, ab) / len2) : 0.0f;
    return glm::length(ap - t * ab);
}

// The flat segments a-b and c-d cross.
bool FlatSegmentsCross(Vector3 a, Vector3 b, Vector3 c, Vector3 d) {
    // The sign tells on which side of the line p-q the point r lies; zero means on the line.
    const auto side = [](Vector3 p, Vector3 q, Vector3 r) {
        return (q.x - p.x) * (r.z - p.z) - (q.z - p.z) * (r.x - p.x);
    };
    const float d1 = side(c, d, a);
    const float d2 = side(c, d, b);
    const float d3 = side(a, b, c);
    const float d4 = side(a, b, d);
    // Both pairs of ends must lie on opposite sides of the other segment. For a (0, 0), b (2, 2),
    // c (0, 2), d (2, 0) the four values are -4, 4, 4, -4, so they cross. Segments on one common
    // line give four zeros and count as not crossing.
    return ((d1 > 0.0f) != (d2 > 0.0f)) && ((d3 > 0.0f) != (d4 > 0.0f));
}

std::string Seconds(float s) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << s;
    return out.str();
}

}  // namespace

void MischiefAutoplay::Start() {
    StartRoutine(Run());
}

void MischiefAutoplay::Say(const std::string& line) const {
    if (report) {
        report(line);
    } else {
        Log::Info(line);
    }
}

void MischiefAutoplay::Finish(int code, const std::string& line) {
    // The first verdict stands; a later call neither reports nor changes the result.
    if (finished()) return;
    // W may still be held from a walk, and the cat would keep going after the run has ended.
    SetKey(Key::W, false);
    Say(line);
    result = code;
}

// Clamped at zero so it can be passed straight on as a walk's time limit, and used as a loop
// condition once the deadline has gone by.
float MischiefAutoplay::Remaining() const {
    return std::max(deadline_ - Time::time(), 0.0f);
}

Routine MischiefAutoplay::Run() {
    Say("autoplay: mischief run started");
    LearnDoorways();
    // Opening the doors gets no limit of its own: it spends what the opening has left of this one.
    // The pranks then set theirs afresh.
    deadline_ = Time::time() + kTaskSeconds;
    co_await PassOpening();
    if (!ok_) {
        Finish(1, "autoplay: FAILED at the opening: the objective panel never closed");
        co_return;
    }

    struct Prank {
        const char* name;
        Routine (MischiefAutoplay::*play)();
    };
    // The order must match the board's task list, since the position here is the index given to
    // TaskDone.
    const Prank pranks[] = {
        {"break three vases", &MischiefAutoplay::BreakVases},
        {"tear three cushions", &MischiefAutoplay::TearCushions},
        {"break three plates", &MischiefAutoplay::BreakPlates},
        {"tear the curtain", &MischiefAutoplay::TearCurtain},
        {"hide from Granny while she chases", &MischiefAutoplay::HideFromGranny},
        {"tear the coat", &MischiefAutoplay::TearCoat},
    };
    // The outcome is not checked here: a door still shut on the way to an object is tried again
    // when Act goes there.
    co_await OpenAllDoors();
    const float runStart = Time::time();
    int index = 0;
    for (const Prank& prank : pranks) {
        const float start = Time::time();
        deadline_ = start + kTaskSeconds;
        Say("autoplay: [" + std::to_string(index + 1) + "/6] " + prank.name + " ...");
        co_await (this->*prank.play)();
        // The board decides, not ok_: the last attempt of a prank may have failed although enough
        // earlier ones counted.
        if (!TaskDone(index)) {
            Finish(1, "autoplay: FAILED task " + std::to_string(index + 1) + " (" + prank.name +
                          ") within " + Seconds(kTaskSeconds) + " s");
            co_return;
        }
        Say("autoplay: [" + std::to_string(index + 1) + "/6] done in " +
            Seconds(Time::time() - start) + " s");
        ++index;
    }

    // The board pauses the game on its completion panel.
    const MischiefTaskBoard* board = MischiefTaskBoard::instance.get();
    // Measured in unscaled time, because game time stands still while the game is paused and this
    // wait would then have no end.
    const float shownBy = Time::unscaledTime() + 10.0f;
    while (Time::unscaledTime() < shownBy && !(board && Shown(board->completePanel.get()))) {
        co_await NextFrame();
    }
    if (!(board && Shown(board->completePanel.get()))) {
        Finish(1, "autoplay: FAILED: the completion panel did not show");
        co_return;
    }
    Finish(0, "autoplay: mischief complete: 6/6 tasks in " + Seconds(Time::time() - runStart) +
                  " s of game time, completion panel shown");
}

void MischiefAutoplay::Reroute(std::vector<Vector3>& corners) const {
    for (const Doorway& d : doorways_) {
        if (!d.door || !d.door->isOpen || !d.door->hingePoint) continue;
        // The open leaf as a flat segment from its hinge to a little past its free end.
        Vector3 hinge = d.door->hingePoint->position();
        // The leaf's own position is taken as its middle, so hinge to middle is half its width and
        // gives the direction it points in. Both are flattened first, so a difference in height
        // does not lengthen the leaf.
        Vector3 middle = d.door->transform().position();
        hinge.y = middle.y = 0.0f;
        const Vector3 along = middle - hinge;
        const float half = glm::length(along);
        // A hinge at the leaf's middle gives no direction, and the division below would be by
        // almost zero.
        if (half < 1e-3f) continue;
        const Vector3 u = along / half;
        // With a half width of 0.5 m the blocking segment reaches 1.45 m from the hinge, and the
        // detour corner is put at 1.9 m, beyond the end of what was tested.
        const Vector3 end = hinge + u * (2.0f * half + kLeafClearance);
        for (std::size_t i = 1; i < corners.size(); ++i) {
            if (!FlatSegmentsCross(corners[i - 1], corners[i], hinge, end)) continue;
            corners.insert(corners.begin() + static_cast<std::ptrdiff_t>(i),
                           end + u * kLeafClearance);
            // Steps over the new corner to the next original leg, so a leg gets at most one detour
            // for this leaf. Doors later in the list do see the added corners.
            ++i;
        }
    }
}

void MischiefAutoplay::LearnDoorways() {
    // Taken while every door is still shut: a shut leaf marks its doorway's middle.
    doorways_.clear();
    for (DoorHandler* door : FindObjectsOfType<DoorHandler>()) {
        // Flattened and normalised, so that a dot product with it gives metres in front of or
        // behind the wall. The door's forward must not point straight up or down, or there would
        // be no length to normalise.
        Vector3 normal = door->transform().forward();
        normal.y = 0.0f;
        Vector3 centre = door->transform().position();
        centre.y = 0.0f;
        doorways_.push_back({Ref<DoorHandler>(door), centre, glm::normalize(normal)});
    }
}

Routine MischiefAutoplay::PassOpening() {
    ok_ = false;
    // Unscaled seconds, so the limit also runs out if game time is halted during the opening.
    const float end = Time::unscaledTime() + 120.0f;
    SceneObject* panel = nullptr;
    while (Time::unscaledTime() < end) {
        // Looked up again on each pass, as the manager may appear only after the cutscenes have
        // begun.
        if (MischiefGameplay* manager = MischiefGameplay::instance.get()) {
            panel = manager->ObjectivePanel.get();
        }
        if (Shown(panel)) break;
        if (SceneObject* skip = FindObject("Skip"); Shown(skip)) {
            co_await PressButton(*skip, 1.0f);
            if (ok_) Say("autoplay: skipped the opening cutscenes");
        }
        co_await NextFrame();
    }
    // Pressing Skip may have left ok_ true, which would pass for a closed panel on the early
    // returns below.
    ok_ = false;
    if (!Shown(panel)) co_return;
    SceneObject* button = FindObject("ObjectiveOk");
    if (button == nullptr) co_return;
    co_await PressButton(*button, 5.0f);
    co_await NextFrame();
    // Success is judged by the panel being gone, not by the press having gone through.
    ok_ = !Shown(panel);
    if (ok_) Say("autoplay: objective panel closed");
}

// Success means that `done` holds, whatever the button press itself reported. The reference to the
// button is turned into a Ref at once, because the method runs over many frames in which the
// button could be destroyed.
Routine MischiefAutoplay::Act(std::string name, SceneObject& button, Key key,
                              std::function<bool()> done) {
    ok_ = false;
    const Ref<SceneObject> target(FindObject(name));
    const Ref<SceneObject> offered(&button);
    if (!target) co_return;
    const Vector3 centre = target->transform().position();
    co_await OpenDoorsOnTheWay(centre);
    // Stand at the walkable point nearest the object.
    co_await WalkTo(Vector3(centre.x, 0.0f, centre.z), kStandWithin, Remaining());
    if (!ok_ || !target) {
        Log::Debug("autoplay: could not get to " + name);
        ok_ = false;
        co_return;
    }

    // From the floor: look at it and press the button the hand offers.
    co_await LookAt(centre, 3.0f);
    // The hand may need a few frames to notice what the view now rests on, so the button gets up
    // to three to appear before the jumps are tried.
    for (int frame = 0; frame < 3 && offered && !Shown(offered.get()); ++frame) {
        co_await NextFrame();
    }
    if (offered && Shown(offered.get())) {
        co_await PressButton(*offered, 0.5f);
        co_await NextFrame();
        if (done()) {
            ok_ = true;
            co_return;
        }
    }

    // What lies on a surface near the eye's height is reached from the top of a jump: the
    // view follows the object through the jump and the key goes in as soon as it is offered.
    CatController* cat = CatController::instance.get();
    for (int jump = 0; jump < kJumps && target && cat != nullptr && Remaining() > 0.0f; ++jump) {
        // Aiming this far below the object from the floor gives the same angle as aiming at the
        // object itself with the eye raised by 0.8 of the jump height, so the view is nearly right
        // by the top of the jump.
        co_await LookAt(centre - Vector3(0.0f, cat->JumpHeight * 0.8f, 0.0f), 3.0f);
        // Space is held over two frames and then let go, so that the press is seen as a press and
        // does not start a second jump on landing.
        SetKey(Key::Space, true);
        co_await NextFrame();
        co_await NextFrame();
        SetKey(Key::Space, false);
        bool left = false;
        const float end = Time::time() + 1.5f;
        // In the first frames the cat is still grounded, so being grounded ends the loop only
        // after it has left the floor. The 1.5 s cover a jump that did not start.
        while (Time::time() < end && target && !(left && cat->Grounded)) {
            left = left || !cat->Grounded;
            if (offered && Shown(offered.get())) {
                co_await PressKey(key);
                if (done()) break;
                continue;
            }
            const Vector3 eye = cat->CameraTarget->transform().position();
            const Vector3 to = centre - eye;
            // Heading is 0 along +z and 90 along +x; pitch is positive downwards. For an offset of
            // (1, -1, 0) from the eye they come to 90 and 45 degrees, and the drag makes up the
            // difference to the current view.
            const float heading = std::atan2(to.x, to.z) * kRad2Deg;
            const float pitch = std::atan2(-to.y, glm::length(Vector2(to.x, to.z))) * kRad2Deg;
            Drag(DeltaAngle(Heading(), heading), pitch - cat->pitch());
            co_await NextFrame();
        }
        co_await LiftLook();
        if (done()) {
            ok_ = true;
            co_return;
        }
        // Landed: wait for the next jump to be allowed.
        co_await WaitSeconds(0.2f);
    }
    ok_ = done();
    if (!ok_) Log::Debug("autoplay: could not reach " + name);
}

Routine MischiefAutoplay::BreakOne(std::string name) {
    ok_ = false;
    SceneObject* pickup = PickupButton();
    if (pickup == nullptr || FindObject(name) == nullptr) co_return;
    std::function<bool()> held = [] { return Holding(); };
    co_await Act(name, *pickup, Key::E, held);
    // Without the object in the hand there is nothing to throw; ok_ is already false from Act
    // here.
    if (!Holding()) co_return;
    // Back to the open floor the cat came over, a little down, and a tap throws it there.
    co_await WaitUntil([] {
        const CatController* cat = CatController::instance.get();
        return cat == nullptr || cat->Grounded;
    });
    const Vector3 at = CatPosition();
    // Points from the object back through the cat. If the two coincide on the floor plan there is
    // no direction to normalise, so +z is used instead.
    Vector3 away = at - FindObject(name)->transform().position();
    away.y = 0.0f;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vector3(0.0f, 0.0f, 1.0f);
    co_await LookAt(at + away * kThrowAhead, 3.0f, 2.0f);
    // Taken before the throw, since the only sign of breaking looked for is this Ref turning null.
    // If the object survives kBreakSeconds, the attempt counts as failed.
    const Ref<SceneObject> thrown(FindObject(name));
    co_await TapLookArea();
    const float end = Time::time() + kBreakSeconds;
    while (thrown && Time::time() < end) co_await NextFrame();
    ok_ = !thrown;
}

Routine MischiefAutoplay::TearOne(std::string name) {
    ok_ = false;
    SceneObject* tear = TearButton();
    const Ref<SceneObject> target(FindObject(name));
    if (tear == nullptr || !target) co_return;
    // Torn means that this very object no longer exists. The Ref is bound before the walk, so a
    // missing name ends the method above and cannot be taken for a success.
    std::function<bool()> torn = [target] { return !target; };
    co_await Act(name, *tear, Key::R, torn);
}

Routine MischiefAutoplay::BreakVases() {
    // Five names are tried though three are enough, so up to two failures are allowed for. A vase
    // that does not exist returns from BreakOne at once and costs no time.
    for (int i = 1; i <= 5 && !TaskDone(0) && Remaining() > 0.0f; ++i) {
        co_await KeepAway();
        const int before = Counter(0);
        const std::string name = "Vase " + std::to_string(i);
        co_await BreakOne(name);
        if (Counter(0) > before) Say("autoplay:   vase " + std::to_string(i) + " broken");
    }
}

Routine MischiefAutoplay::TearCushions() {
    for (int i = 1; i <= 5 && !TaskDone(1) && Remaining() > 0.0f; ++i) {
        co_await KeepAway();
        const int before = Counter(1);
        const std::string name = "Cushion " + std::to_string(i);
        co_await TearOne(name);
        if (Counter(1) > before) Say("autoplay:   cushion " + std::to_string(i) + " torn");
    }
}

Routine MischiefAutoplay::BreakPlates() {
    for (int i = 1; i <= 5 && !TaskDone(2) && Remaining() > 0.0f; ++i) {
        co_await KeepAway();
        const int before = Counter(2);
        const std::string name = "Plate " + std::to_string(i);
        co_await BreakOne(name);
        if (Counter(2) > before) Say("autoplay:   plate " + std::to_string(i) + " broken");
    }
}

Routine MischiefAutoplay::TearCurtain() {
    // There is a single object here, so the same one is tried again until the task is done, the
    // object is gone or the time is up.
    while (!TaskDone(3) && Remaining() > 0.0f && FindObject("Curtain") != nullptr) {
        co_await KeepAway();
        const std::string name = "Curtain";
        co_await TearOne(name);
    }
}

Routine MischiefAutoplay::TearCoat() {
    while (!TaskDone(5) && Remaining() > 0.0f && FindObject("Coat") != nullptr) {
        co_await KeepAway();
        const std::string name = "Coat";
        co_await TearOne(name);
    }
}

// Nearest by length of the walk, not in a straight line, so a box behind a wall does not win.
// Boxes without a hide button are left out because the caller presses it unchecked. Null when no
// box can be used.
HidingBox* MischiefAutoplay::NearestBox() const {
    HidingBox* best = nullptr;
    float bestPath = std::numeric_limits<float>::max();
    const Vector3 at = CatPosition();
    for (HidingBox* box : FindObjectsOfType<HidingBox>()) {
        if (!box->hideButton) continue;
        NavMeshPath path;
        const Vector3 p = box->transform().position();
        if (!NavMesh::CalculatePath(at, Vector3(p.x, 0.0f, p.z), path)) continue;
        float length = 0.0f;
        for (std::size_t i = 1; i < path.corners.size(); ++i) {
            length += Distance(path.corners[i - 1], path.corners[i]);
        }
        if (length < bestPath) {
            bestPath = length;
            best = box;
        }
    }
    return best;
}

Routine MischiefAutoplay::HideFromGranny() {
    if (Granny() == nullptr) {
        Say("autoplay:   there is no Granny in this scene to hide from");
        co_return;
    }
    // Tears and breaks are what send her after the cat.
    const char* noises[] = {"Cushion 4", "Cushion 5", "Vase 4", "Vase 5", "Plate 5"};
    // Counts up before an object is tried, so a missing or failed one is not chosen twice. Names
    // already used up by the earlier pranks are skipped.
    std::size_t noise = 0;
    while (!TaskDone(4) && Remaining() > 0.0f) {
        MischiefGranny* granny = Granny();
        if (granny == nullptr) co_return;
        if (!granny->isFollowingCat) {
            // While she looks around, a new noise would be wasted, so the loop waits. With the
            // list used up it waits as well, until she chases, the task is done or the prank's
            // time ends.
            if (granny->isLookingAround || noise >= std::size(noises)) {
                co_await NextFrame();
                continue;
            }
            const std::string name = noises[noise++];
            if (FindObject(name) == nullptr) continue;
            Say("autoplay:   making a noise for Granny: " + name);
            // A test for the name's beginning: cushions are torn, the vases and plates on the list
            // are thrown.
            if (name.rfind("Cushion", 0) == 0) {
                co_await TearOne(name);
            } else {
                co_await BreakOne(name);
            }
            continue;
        }
        HidingBox* box = NearestBox();
        if (box == nullptr) co_return;
        const Ref<HidingBox> hideIn(box);
        const Vector3 p = box->transform().position();
        Say("autoplay:   Granny chases: hiding in " + box->name());
        co_await WalkTo(Vector3(p.x, 0.0f, p.z), kHideReach, Remaining());
        if (!hideIn) co_return;
        co_await PressButton(*hideIn->hideButton, 2.0f);
        const float end = Time::time() + 15.0f;
        // Stays hidden until the task counts, she gives up or 15 game seconds pass. If the task is
        // still open, the outer loop then starts over with another hide or another noise.
        while (hideIn && Time::time() < end && !TaskDone(4) && Granny() != nullptr &&
               Granny()->isFollowingCat) {
            co_await NextFrame();
        }
        // The cat has to leave the box before it can walk to the next object. Where the hide did
        // not come off, it is not inside and there is nothing to press.
        if (hideIn && hideIn->isPlayerInside && hideIn->comeOutButton) {
            co_await PressButton(*hideIn->comeOutButton, 2.0f);
        }
    }
}

float MischiefAutoplay::PathLength(Vector3 from, Vector3 to, bool throughShutDoors,
                                   const Vector3* avoid) const {
    NavMeshPath path;
    // A path that ends short of the goal counts as none.
    if (!NavMesh::CalculatePath(from, to, path) || path.status != NavPathStatus::Complete) {
        return std::numeric_limits<float>::max();
    }
    float length = 0.0f;
    for (std::size_t i = 1; i < path.corners.size(); ++i) {
        const Vector3 a = path.corners[i - 1];
        const Vector3 b = path.corners[i];
        length += Distance(a, b);
        if (avoid != nullptr && FlatSegmentDistance(*avoid, a, b) < kPassBy) {
            return std::numeric_limits<float>::max();
        }
        if (throughShutDoors) continue;
        for (const Doorway& d : doorways_) {
            if (!d.door || d.door->isOpen) continue;
            // Signed distances of the leg's ends from the wall plane. Equal signs mean that the
            // leg stays on one side; otherwise it meets the plane at sa / (sa - sb) of its length:
            // 3 and -1 give 0.75, three quarters of the way from a to b.
            const float sa = glm::dot(a - d.centre, d.normal);
            const float sb = glm::dot(b - d.centre, d.normal);
            if ((sa < 0.0f) == (sb < 0.0f) || std::fabs(sa - sb) < 1e-4f) continue;
            // The plane goes on beyond the door, so a crossing counts as passing through it only
            // near the doorway's middle.
            if (FlatDistance(a + (b - a) * (sa / (sa - sb)), d.centre) < kDoorNearPath) {
                return std::numeric_limits<float>::max();
            }
        }
    }
    return length;
}

Routine MischiefAutoplay::KeepAway() {
    // Outside the hide prank a catch would cost the run and a hide would use up the one that
    // counts, so while she chases the cat runs round the ring of rooms: of the ring's points a
    // short run away that do not lead past her, to the one farthest for her to walk to,
    // looking again twice a second.
    if (fleePoints_.empty()) {
        // Each doorway's middle and a point in each of the two rooms it joins: with every door
        // open they make a ring without dead ends.
        for (const Doorway& d : doorways_) {
            for (const float out : {0.0f, kRingStep, -kRingStep}) {
                // Points without walkable floor within 0.6 m are dropped, such as one that falls
                // inside a wall or furniture.
                if (const auto hit = NavMesh::SamplePosition(d.centre + d.normal * out, 0.6f)) {
                    fleePoints_.push_back(hit->position);
                }
            }
        }
    }
    while (Granny() != nullptr && Granny()->isFollowingCat && Remaining() > 0.0f) {
        const Vector3 her = Granny()->transform().position();
        const Vector3 at = CatPosition();
        // Starts as the cat's own place: with no point that qualifies, the cat holds its position
        // for this turn.
        Vector3 best = at;
        float bestLead = -std::numeric_limits<float>::max();
        for (const Vector3& p : fleePoints_) {
            // The cat is barred by shut doors and by Granny's surroundings, while her own way
            // below is measured as if shut doors did not stop her.
            const float run = PathLength(at, p, false, &her);
            if (run == std::numeric_limits<float>::max()) continue;
            if (run > kFleeReach) continue;
            // The cap turns an unreachable point's huge value into 30 m, the same as a very
            // distant one. Between equal leads the first point stays, as the comparison is strict.
            const float lead = std::min(PathLength(her, p, true), 30.0f);
            if (lead > bestLead) {
                bestLead = lead;
                best = p;
            }
        }
        // Cut off after half a second, so that the choice is made again from where both are by
        // then.
        co_await WalkTo(best, 0.3f, 0.5f);
        // A walk to a place already reached may end at once; without this frame the loop could
        // spin without letting the game move on.
        if (ok_) co_await NextFrame();
    }
}

Routine MischiefAutoplay::OpenAllDoors() {
    // Every room open to the next gives the cat a ring of rooms to run around when Granny
    // comes after it. The nearest shut door first, from whichever side the cat can reach.
    for (std::size_t round = 0; round < doorways_.size(); ++round) {
        // A round deals with one door, and there are as many rounds as doorways, so a door that
        // refuses to open cannot keep this going for ever.
        const Doorway* next = nullptr;
        float nextSide = 1.0f;
        float nearest = std::numeric_limits<float>::max();
        for (const Doorway& d : doorways_) {
            if (!d.door || d.door->isOpen) continue;
            for (const float side : {1.0f, -1.0f}) {
                const float length =
                    PathLength(CatPosition(), d.centre + d.normal * (side * kDoorStandOff), false);
                // An unreachable side has the largest float as its length, which is not less than
                // the starting value, so `next` stays null when no shut door can be reached.
                if (length < nearest) {
                    nearest = length;
                    next = &d;
                    nextSide = side;
                }
            }
        }
        if (next == nullptr) co_return;
        // A copy, since the loop's pointer into the list should not be relied on across the walks
        // below.
        const Doorway doorway = *next;
        co_await WalkTo(doorway.centre + doorway.normal * (nextSide * kDoorStandOff), kStandWithin,
                        Remaining());
        if (!ok_) co_return;
        // The goal lies 1 m beyond the door on the other side, so the path to it has to cross this
        // doorway and the door gets opened on the way.
        co_await OpenDoorsOnTheWay(doorway.centre - doorway.normal * (nextSide * 1.0f));
    }
}

Routine MischiefAutoplay::OpenDoorsOnTheWay(Vector3 goal) {
    goal.y = 0.0f;
    // Moved to walkable floor where there is some within 2 m, because the object itself may stand
    // on or inside something.
    if (const auto hit = NavMesh::SamplePosition(goal, 2.0f)) goal = hit->position;
    // The path is worked out anew from the cat's place after each doorway, for at most four of
    // them.
    for (int passed = 0; passed < 4; ++passed) {
        NavMeshPath path;
        if (!NavMesh::CalculatePath(CatPosition(), goal, path)) co_return;
        // The first doorway the path goes through.
        const Doorway* through = nullptr;
        for (std::size_t i = 1; i < path.corners.size() && through == nullptr; ++i) {
            const Vector3 a = path.corners[i - 1];
            const Vector3 b = path.corners[i];
            for (const Doorway& d : doorways_) {
                const float sa = glm::dot(a - d.centre, d.normal);
                const float sb = glm::dot(b - d.centre, d.normal);
                // The same crossing test as in PathLength, but open doors count too: the cat has
                // to line up with those as well, to get past the leaf.
                if ((sa < 0.0f) == (sb < 0.0f) || std::fabs(sa - sb) < 1e-4f) continue;
                const Vector3 cross = a + (b - a) * (sa / (sa - sb));
                if (FlatDistance(cross, d.centre) < kDoorNearPath) {
                    through = &d;
                    break;
                }
            }
        }
        if (through == nullptr) co_return;
        const Doorway doorway = *through;
        // The side the cat is on now: with -1 it stands at -1.5 m along the normal and leaves at
        // +1 m.
        const float side =
            glm::dot(CatPosition() - doorway.centre, doorway.normal) < 0.0f ? -1.0f : 1.0f;
        // Square in front of the doorway, clear of the leaf's swing.
        co_await WalkTo(doorway.centre + doorway.normal * (side * kDoorStandOff), kStandWithin,
                        Remaining());
        if (!ok_ || !doorway.door) co_return;
        if (!doorway.door->isOpen) {
            const CatController* cat = CatController::instance.get();
            // Aims at the door at the height of the cat's eye, which keeps the view level; 0.7
            // stands in when there is no camera target.
            const float eyeHeight =
                cat && cat->CameraTarget ? cat->CameraTarget->transform().position().y : 0.7f;
            co_await LookAt(doorway.centre + Vector3(0.0f, eyeHeight, 0.0f), 3.0f);
            CatHand* hand = CatHand::Instance.get();
            if (hand == nullptr || !hand->doorButton) co_return;
            co_await PressButton(*hand->doorButton, 1.0f);
            if (ok_ && doorway.door) Say("autoplay:   opened " + doorway.door->name());
            co_await WaitSeconds(1.0f);  // the swing
        }
        // Straight through its middle, past the open leaf.
        co_await WalkTo(doorway.centre, kStandWithin * 2.0f, Remaining());
        // Ends 1 m beyond the wall, give or take 0.3 m, so the next path starts past this doorway
        // and does not find it again.
        co_await WalkTo(doorway.centre - doorway.normal * (side * 1.0f), kStandWithin * 2.0f,
                        Remaining());
        if (!ok_) co_return;
    }
}

}  // namespace content::autoplay
