/*
 * Plays a Scenario against the running game a little each frame, mainly through touches and keys,
 * and judges its conditions by what the screen and the scene show. Attach must come before the
 * first Tick, and Detach before that game goes away; the place in the steps survives both, so a
 * restarted game carries on with the next step. Tick starts a step, lets Run do one frame of it
 * and applies the time limit. Run keeps its place in phase_, sends input through SetKey, Drag and
 * the touch methods, and asks Check and FindControl what a person would see.
 */
#include "ScenarioPlayer.h"

#include "AdScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "mischief/HidingSpot.h"
#include "mischief/MischiefGranny.h"
#include "mischief/MischiefTaskBoard.h"
#include "platform/app/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/OnScreenStick.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "story/LevelManager.h"
#include "story/PunishmentBar.h"
#include "story/StoryGranny.h"
#include "story/StoryTaskBoard.h"

using engine::SceneObject;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;

namespace app {

namespace {

// The two fingers have different numbers so that the game can tell a tap from the drag that turns
// the view.
constexpr int kTapFinger = 21;
constexpr int kLookFinger = 22;
constexpr float kCornerReached = 0.3f;  // metres: a path corner this close and gone by is passed
constexpr float kCornerBeside = 0.1f;   // metres: a path corner this close is passed
constexpr float kWalkCone = 35.0f;      // degrees: the cat walks only when heading this well
constexpr double kReplanSeconds = 0.5;  // the path is planned again this often
constexpr float kAimTolerance = 1.5f;   // degrees
constexpr float kBodilessReach = 0.5f;  // metres short of a bodiless object that still see it
constexpr double kStuckSeconds = 3.0;   // a walk this long without headway is stuck

// Holds the same names as ScenarioKeyNames, which the reader checks against. Key::Count is the
// answer for a name missing from the table.
engine::Key KeyOf(const std::string& name) {
    static const std::vector<std::pair<std::string, engine::Key>> keys = {
        {"W", engine::Key::W},           {"A", engine::Key::A},
        {"S", engine::Key::S},           {"D", engine::Key::D},
        {"E", engine::Key::E},           {"F", engine::Key::F},
        {"R", engine::Key::R},           {"H", engine::Key::H},
        {"Space", engine::Key::Space},   {"Shift", engine::Key::LeftShift},
        {"Escape", engine::Key::Escape}, {"Tab", engine::Key::Tab},
        {"F11", engine::Key::F11},       {"Up", engine::Key::Up},
        {"Down", engine::Key::Down},     {"Left", engine::Key::Left},
        {"Right", engine::Key::Right}};
    for (const auto& [n, k] : keys) {
        if (n == name) return k;
    }
    return engine::Key::Count;
}

std::string Quote(const std::string& text) {
    return "'" + text + "'";
}

// Two decimals are enough for a message: 1.234 reads "1.23 m".
std::string Metres(float m) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f m", static_cast<double>(m));
    return out;
}

// Asked for anew at each use and not kept between frames; the result may be null, so callers test
// it.
CatController* Cat() {
    return CatController::instance.get();
}

// Degrees measured from the z axis towards the x axis: facing +z gives 0 and facing +x gives 90.
// The aims in LookAt and WalkTo use the same atan2(x, z) order, so they can be compared with it.
// Without a cat the answer is 0.
float Heading() {
    const CatController* cat = Cat();
    if (cat == nullptr) return 0.0f;
    const Vector3 f = cat->transform().forward();
    return std::atan2(f.x, f.z) * engine::kRad2Deg;
}

// Height is left out: (0, 0, 0) and (3, 2, 4) are 5 apart, and an object on a shelf right above
// the cat is at distance 0.
float FlatDistance(Vector3 a, Vector3 b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

// Whether a walker at `at`, on the leg of a path from `from` to `corner`, has passed the
// corner. The path keeps clear of furniture by only a little more than the cat's width, so
// turning for the next leg while still short of a corner cuts it into the furniture there:
// like a person, the walker turns once beside the corner or gone past it along the leg.
bool CornerPassed(Vector3 at, Vector3 from, Vector3 corner) {
    // Closer than 0.1 m counts as passed, and 0.3 m or more does not. Between the two the sign of
    // the dot product decides. On a leg from (0, 0) to (2, 0), a walker at (1.8, 0) gives 2 * -0.2
    // = -0.4 and is still short; at (2.2, 0) it gives 0.4 and has passed.
    const float distance = FlatDistance(at, corner);
    if (distance < kCornerBeside) return true;
    if (distance >= kCornerReached) return false;
    const Vector2 leg(corner.x - from.x, corner.z - from.z);
    return glm::dot(leg, Vector2(at.x - corner.x, at.z - corner.z)) >= 0.0f;
}

// The object of that name in the active scene (or one kept over scene loads), shown or not.
SceneObject* FindObject(const std::string& name) {
    // Returning true goes on with the search. A hidden match is remembered while the search
    // continues, and the first shown one ends it, so a hidden object is returned only when no
    // shown one has the name.
    SceneObject* found = nullptr;
    engine::ForEachObject(
        [&](SceneObject& o) {
            if (o.destroyQueued() || o.name() != name) return true;
            found = &o;
            return !o.activeInHierarchy();  // a shown one is better
        },
        true);
    return found;
}

// The middle of what a person sees of the object: its collider's box, else its position.
Vector3 Centre(const SceneObject& object) {
    if (const auto* collider = object.GetComponent<engine::Collider>()) {
        return collider->bounds().center;
    }
    // The loop returns on its first turn: it takes the first collider among the children, if there
    // is one.
    for (const auto* collider : object.GetComponentsInChildren<engine::Collider>()) {
        return collider->bounds().center;
    }
    return object.transform().position();
}

// Climbs from `t` to the root, starting with `t` itself, so an object is within itself. A null `t`
// gives false.
bool Within(const engine::Transform* t, const SceneObject& object) {
    for (; t != nullptr; t = t->parent()) {
        if (&t->sceneObject() == &object) return true;
    }
    return false;
}

// The topmost control under a screen point belongs to `object` (or its children).
bool OnTop(Vector2 point, const SceneObject& object) {
    // Nothing hit at all counts as not on top, since a press there would reach no control.
    const std::vector<engine::UIRaycastHit> hits = engine::RaycastAll(point);
    return !hits.empty() && hits.front().object != nullptr &&
           Within(&hits.front().object->transform(), object);
}

// What a control shows as its label: its own text, or the first text inside it.
std::string ShownLabel(const SceneObject& control) {
    // Empty texts are passed over, so a control with a blank text before its real label is still
    // found by that label.
    for (const engine::Text* text : control.GetComponentsInChildren<engine::Text>()) {
        if (!text->text.empty()) return text->text;
    }
    return {};
}

}  // namespace

// The log sink captures `this` and collects lines for the whole run. The list is not cleared by
// Attach or Detach, so a "log" condition also sees what was written before a restart.
ScenarioPlayer::ScenarioPlayer(Scenario scenario, std::string dataDir,
                               std::function<void(const std::string&)> print)
    : scenario_(std::move(scenario)), dataDir_(std::move(dataDir)), print_(std::move(print)) {
    logSink_ = engine::Log::AddSink(
        [this](const engine::LogLine& line) { logLines_.push_back(line.text); });
}

// The sink points at this object, so it must go first; a later log line would otherwise be written
// into a destroyed player.
ScenarioPlayer::~ScenarioPlayer() {
    engine::Log::RemoveSink(logSink_);
}

// Forgets the held finger and keys without releasing them, because they were held on the devices
// of the game before. index_ is left alone, so the steps go on where they stood.
void ScenarioPlayer::Attach(const GameInPlay& game) {
    game_.emplace(game);
    lookDown_ = false;
    keysDown_.clear();
}

void ScenarioPlayer::Detach() {
    // Everything needed from the old game is taken before game_ is reset: its analytics events,
    // and the time, which Now() can only add up while the game is attached. A second call finds no
    // game and changes nothing.
    if (!game_) return;
    if (auto* sdk = engine::sdk::SdkHost::Find()) {
        for (const auto& e : sdk->analytics().events()) earlierEvents_.insert(e.name);
    }
    earlierTime_ = Now();
    game_.reset();
}

// Time over all games of the run: if the first game ended at 10 s, the next one shows 12 s after
// its first two. Unscaled time is used so that limits also run out while the game's own time
// stands still.
double ScenarioPlayer::Now() const {
    if (!game_) return earlierTime_;
    return earlierTime_ + game_->engine.clock().unscaledTime();
}

std::string ScenarioPlayer::PicturePath(const std::string& file) const {
    std::filesystem::path folder(dataDir_);
    // A path that ends in a slash has an empty last part. For "/tmp/run/data/" this step drops it,
    // so the picture lands in /tmp/run; without it, it would land inside the data folder.
    if (folder.filename().empty()) folder = folder.parent_path();
    return (folder.parent_path() / file).string();
}

// An empty result means success; otherwise it is the reason. The picture is drawn here on purpose,
// so it shows the present state with or without the interface, whatever was drawn last.
std::string ScenarioPlayer::TakePicture(const std::string& path, bool withInterface) const {
    if (!game_ || game_->renderer == nullptr) return "no picture without a renderer";
    engine::Renderer& renderer = *game_->renderer;
    renderer.drawInterface = withInterface;
    renderer.Draw();
    // The renderer is shared with the game, so the switch goes back on; left off, the interface
    // would be missing from the frames that follow.
    renderer.drawInterface = true;
    return engine::WritePng(renderer.ReadPixels(), path);
}

// Only records the message, so the caller still has to return its own failed result. index_ must
// point at a step, which holds while Run or the limit test in Tick is at work.
bool ScenarioPlayer::Fail(const std::string& why) {
    const Step& step = scenario_.steps[index_];
    failure_ = "step " + std::to_string(index_ + 1) + " (" + VerbName(step.verb) + "): " + why;
    return false;
}

// Fingers and keys ------------------------------------------------------------------------

void ScenarioPlayer::TouchDown(int finger, Vector2 point) {
    game_->devices.Touch(finger, TouchPhase::Began, point);
}

void ScenarioPlayer::TouchMove(int finger, Vector2 point) {
    game_->devices.Touch(finger, TouchPhase::Moved, point);
}

void ScenarioPlayer::TouchUp(int finger, Vector2 point) {
    game_->devices.Touch(finger, TouchPhase::Ended, point);
}

void ScenarioPlayer::SetKey(const std::string& key, bool down) {
    // Repeats are swallowed, so WalkTo can state each frame whether W should be down and the
    // devices hear only of changes.
    if (down == (keysDown_.count(key) > 0)) return;
    if (down) {
        keysDown_.insert(key);
    } else {
        keysDown_.erase(key);
    }
    game_->devices.SetKey(KeyOf(key), down);
}

void ScenarioPlayer::ReleaseAll() {
    // Loops over a copy, because SetKey erases from keysDown_ and would break a loop over the set
    // itself.
    for (const std::string& key : std::set<std::string>(keysDown_)) SetKey(key, false);
    if (lookDown_) TouchUp(kLookFinger, lookAt_);
    lookDown_ = false;
}

// Tries the preferred point, then rings around it that grow by 40 pixels, 16 points to a ring, so
// the spot found is within one ring of the nearest tested. `out` is written only on success.
bool ScenarioPlayer::FreeLookPoint(Vector2 preferred, Vector2& out) const {
    const SceneObject* look = FindObject("Look Area");
    if (look == nullptr || !look->activeInHierarchy()) return false;
    const Vector2 size(game_->input.screenWidth(), game_->input.screenHeight());
    for (float radius = 0.0f; radius < size.x; radius += 40.0f) {
        const int steps = radius == 0.0f ? 1 : 16;
        for (int i = 0; i < steps; ++i) {
            const float a = static_cast<float>(i) * 6.2831853f / static_cast<float>(steps);
            const Vector2 p = preferred + radius * Vector2(std::cos(a), std::sin(a));
            // Points within two pixels of the border, or beyond it, are left out; a ring around a
            // point near the edge lies partly off the screen.
            if (p.x < 2.0f || p.y < 2.0f || p.x > size.x - 2.0f || p.y > size.y - 2.0f) continue;
            // Both tests are needed: the press has to reach the look area, and neither an ad nor
            // an opaque picture that takes no presses may lie over the spot.
            if (OnTop(p, *look) && Covering(p, look).empty()) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

// Takes the remaining error in degrees and does one thing per call: put the finger down, move it,
// or lift it at the edge of the screen. At 0.1 degrees per pixel an error of 2 degrees asks for
// 0.75 * 2 / 0.1 = 15 pixels, and one of 30 degrees for 225, cut to 40. Pitch grows downwards
// while the screen's y grows upwards, hence the minus.
void ScenarioPlayer::Drag(float yaw, float pitch) {
    CatController* cat = Cat();
    if (cat == nullptr) return;
    // The lower bound keeps the divisions below from dividing by zero when the cat reports no
    // sensitivity.
    const float perPixel = std::max(cat->DegreesPerPixel(engine::ControlScheme::Touch), 1e-3f);
    // A move turns the view only on the next frame, when this frame's error is still seen:
    // three quarters of it each frame close in without swinging past.
    Vector2 want(0.75f * yaw / perPixel, -0.75f * pitch / perPixel);
    // A drag a person makes: at most a few dozen pixels a frame.
    want = glm::clamp(want, Vector2(-40.0f), Vector2(40.0f));
    const Vector2 size(game_->input.screenWidth(), game_->input.screenHeight());
    if (!lookDown_) {
        // Down where the whole way of the drag lies ahead of the finger.
        const Vector2 preferred(want.x >= 0.0f ? size.x * 0.52f : size.x - 20.0f,
                                want.y >= 0.0f ? size.y * 0.12f : size.y * 0.88f);
        // On failure lookAt_ keeps its old value and blocked_ gets a reason, which the calling
        // step adds to its waiting message.
        if (!FreeLookPoint(preferred, lookAt_)) {
            const SceneObject* look = FindObject("Look Area");
            // One sample point, in the upper right part of the screen, is enough to name what lies
            // over the look area; it serves the message only.
            const Vector2 middle = size * 0.75f;
            const std::string cover =
                look != nullptr && look->activeInHierarchy() ? Covering(middle, look) : "";
            blocked_ = cover.empty() ? "the look area is not shown"
                                     : "the look area is covered by " + cover;
            return;
        }
        blocked_.clear();
        // The finger only goes down in this frame, and the first move follows with the next call.
        // Until then lookMoved_ is false, which tells LiftLook that lifting now would count as a
        // tap.
        TouchDown(kLookFinger, lookAt_);
        lookDown_ = true;
        lookMoved_ = false;
        lookAtEdge_ = false;
        return;
    }
    if (lookAtEdge_ && lookMoved_) {
        // The finger ran out of screen: it lifts and comes down again next frame.
        TouchUp(kLookFinger, lookAt_);
        lookDown_ = false;
        return;
    }
    Vector2 next = lookAt_ + want;
    // Keeps the finger one pixel inside the screen and notes that it was cut short. On a screen
    // 1280 wide, a finger at 1270 that wants 40 more stops at 1279; the next call lifts it, and
    // the one after puts it down with room ahead.
    const Vector2 clamped = glm::clamp(next, Vector2(1.0f), size - Vector2(1.0f));
    lookAtEdge_ = clamped != next;
    next = clamped;
    // Moves under half a pixel are not sent. The exception is a finger that came down at the edge
    // and has not moved: it could neither go on nor be lifted by the branch above, so it steps one
    // pixel back, and the next call can lift it.
    if (glm::length(next - lookAt_) < 0.5f) {
        if (!lookAtEdge_ || lookMoved_) return;
        next = lookAt_ - glm::sign(want);
    }
    TouchMove(kLookFinger, next);
    lookAt_ = next;
    lookMoved_ = true;
}

// True means that the finger is up. False means that this frame was spent on a small move, so the
// caller stays in its step and calls again in the next frame.
bool ScenarioPlayer::LiftLook() {
    if (!lookDown_) return true;
    if (!lookMoved_) {
        // A lift without a move would read as a tap (and throw what the cat holds).
        lookAt_ += Vector2(1.0f, 0.0f);
        TouchMove(kLookFinger, lookAt_);
        lookMoved_ = true;
        return false;
    }
    TouchUp(kLookFinger, lookAt_);
    lookDown_ = false;
    return true;
}

// Eyes ------------------------------------------------------------------------------------

std::string ScenarioPlayer::Covering(Vector2 point, const SceneObject* own) const {
    // Ads are asked first, then the topmost control under the point, then pictures that take no
    // presses. The answer names what covers the point, and an empty text means nothing does. With
    // a null `own` only the ads are asked.
    if (game_->ads != nullptr) {
        if (std::string ad = game_->ads->CoverAt(point); !ad.empty()) return ad;
    }
    if (own == nullptr) return {};
    const std::vector<engine::UIRaycastHit> hits = engine::RaycastAll(point);
    if (!hits.empty() && hits.front().object != nullptr &&
        !Within(&hits.front().object->transform(), *own)) {
        return Quote(hits.front().object->name());
    }
    return DrawnOver(point, *own);
}

// The list is remembered together with the time it was read at. Its items point at live graphics,
// so a list from an earlier frame must not be used after objects may have gone.
const std::vector<engine::UIDrawItem>& ScenarioPlayer::DrawList() const {
    // Read once a frame: the look area's free spots ask about many points.
    if (drawListAt_ != Now()) {
        drawList_ = engine::CollectDrawList();
        drawListAt_ = Now();
    }
    return drawList_;
}

std::string ScenarioPlayer::DrawnOver(Vector2 point, const SceneObject& own) const {
    // An opaque picture drawn after the last of `own`'s own graphics, over the point, hides it
    // from a person even where it takes no presses.
    const std::vector<engine::UIDrawItem>& items = DrawList();
    // Ends up one behind the last graphic of `own`: if its graphics stand at 2 and 5, the search
    // starts at 6. If it has none in the list, the search starts at 0 and every picture counts as
    // drawn over it.
    std::size_t after = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (Within(&items[i].graphic->sceneObject().transform(), own)) after = i + 1;
    }
    for (std::size_t i = after; i < items.size(); ++i) {
        const engine::UIDrawItem& over = items[i];
        // Skips texts, pictures less than half opaque, pictures elsewhere on the screen and the
        // control's own parts; what remains hides the point.
        if (over.image == nullptr || over.color.a < 0.5f || !over.rect.Contains(point) ||
            Within(&over.graphic->sceneObject().transform(), own)) {
            continue;
        }
        return Quote(over.graphic->sceneObject().name());
    }
    return {};
}

// No result means that nothing has this label. A result with an empty whyNot can be pressed at
// `centre`; otherwise whyNot says what stands in the way, and the steps show it as the thing they
// wait for. Ad controls come first and are returned at once.
std::optional<ScenarioPlayer::Control> ScenarioPlayer::FindControl(const std::string& label) const {
    std::optional<Control> best;
    if (game_->ads != nullptr) {
        for (const AdScreen::Control& c : game_->ads->Controls()) {
            if (c.label == label) return Control{c.label, c.centre, {}};
        }
    }
    // `selectable` is null for the other controls that take touches (the stick, the look area).
    const auto consider = [&](const SceneObject& object, const engine::Selectable* selectable) {
        // Either the object's name or its label may match, and the whole text must be equal; the
        // "shown" condition, by contrast, accepts a part of a label.
        if (object.name() != label && ShownLabel(object) != label) return;
        Control c{label, Vector2(0.0f), {}};
        const auto* rect = object.GetComponent<engine::RectTransform>();
        if (!object.activeInHierarchy() || rect == nullptr) {
            c.whyNot = Quote(label) + " is not shown";
        } else {
            c.centre = rect->screenRect().center();
            const Vector2 size(game_->input.screenWidth(), game_->input.screenHeight());
            // The tests run from the plainest reason to the subtlest, and the first that applies
            // is kept: a disabled button behind a panel is reported as not enabled.
            if (selectable != nullptr && !selectable->IsInteractable()) {
                c.whyNot = Quote(label) + " is shown but not enabled";
            } else if (c.centre.x < 0 || c.centre.y < 0 || c.centre.x > size.x ||
                       c.centre.y > size.y) {
                c.whyNot = Quote(label) + " is off the screen";
            } else if (std::string cover = Covering(c.centre, &object); !cover.empty()) {
                c.whyNot = Quote(label) + " is covered by " + cover;
            } else if (!OnTop(c.centre, object)) {
                // Reached when nothing covers the centre and yet no press lands on the control
                // there, for example because nothing at that point takes presses.
                c.whyNot = Quote(label) + " does not take presses at its centre";
            }
        }
        // A pressable one wins; among the others a shown one explains more.
        const auto rank = [](const Control& k) {
            if (k.whyNot.empty()) return 3;
            // The rank is read from the message itself: the words "not shown" mark a hidden
            // control. Changing that wording above would make hidden controls rank as high as
            // shown ones.
            return k.whyNot.find("not shown") == std::string::npos ? 2 : 1;
        };
        if (!best || rank(c) > rank(*best)) best = c;
    };
    engine::ForEachObject(
        [&](SceneObject& o) {
            if (o.destroyQueued()) return true;
            for (const engine::Selectable* s : o.GetComponents<engine::Selectable>()) {
                consider(o, s);
            }
            if (o.GetComponent<engine::OnScreenStick>() != nullptr ||
                o.GetComponent<engine::EventTrigger>() != nullptr) {
                consider(o, nullptr);
            }
            // A pressable control ends the search; until then it goes on, as several objects can
            // share one label.
            return !(best && best->whyNot.empty());
        },
        true);
    return best;
}

// Judges by the marker as drawn, not by a counter in the game, so a marker that has yet to reach
// its place still counts for the place it is nearest to.
ScenarioPlayer::Result ScenarioPlayer::PunishedAt(const std::string& pet, int times) const {
    const PunishmentBar* bar = PunishmentBar::instance.get();
    if (bar == nullptr) return {false, "there is no punishment bar"};
    const bool cat = pet == "cat";
    const engine::Image* marker = cat ? bar->catImage.get() : bar->dogImage.get();
    const std::vector<Vector3>& places = cat ? bar->catPositions : bar->dogPositions;
    const std::string whose = "the " + pet + "'s marker";
    if (marker == nullptr || places.empty()) return {false, "the bar has no " + pet + " marker"};
    if (!marker->sceneObject().activeInHierarchy()) return {false, whose + " is not shown"};
    const engine::Transform* parent = marker->transform().parent();
    const auto* track =
        parent != nullptr ? parent->sceneObject().GetComponent<engine::RectTransform>() : nullptr;
    const auto* rect = marker->sceneObject().GetComponent<engine::RectTransform>();
    // A width of zero or less is refused here, because the scale below divides by it.
    if (track == nullptr || rect == nullptr || track->sizeDelta.x <= 0.0f) {
        return {false, whose + " is not on a bar"};
    }
    // The places are offsets from the bar's middle in its own units; on the screen the bar
    // is drawn at its canvas's scale. The marker stands at the place nearest to it.
    const engine::Rect drawnBar = track->screenRect();
    // Turns the bar's own units into screen pixels: a bar 200 units wide and drawn 400 pixels wide
    // has scale 2, so a place at -50 lies 100 pixels left of the bar's middle.
    const float scale = drawnBar.width() / track->sizeDelta.x;
    const float x = rect->screenRect().center().x;
    int nearest = 0;
    for (std::size_t i = 1; i < places.size(); ++i) {
        const auto along = [&](std::size_t k) {
            return std::fabs(drawnBar.center().x + places[k].x * scale - x);
        };
        // Only a strictly nearer place replaces the one found so far, so a marker exactly between
        // two places counts for the lower number.
        if (along(i) < along(static_cast<std::size_t>(nearest))) nearest = static_cast<int>(i);
    }
    return {nearest == times,
            whose + " stands at place " + std::to_string(nearest) + " of the bar"};
}

// Answers for this moment only; waiting and repeating are left to Run. `seen` describes what was
// found and is written for the failing case, so read it only when `held` is false.
ScenarioPlayer::Result ScenarioPlayer::Check(const Condition& c) {
    using Kind = Condition::Kind;
    switch (c.kind) {
        case Kind::Scene: {
            const std::string& scene = engine::Scenes().GetActiveScene().name();
            return {scene == c.text, "the scene is " + Quote(scene)};
        }
        case Kind::Shown: {
            // Replaced below when a matching label is found but covered, so the message tells a
            // hidden label from one that does not exist.
            std::string seen = "no label containing " + Quote(c.text) + " is shown";
            // The ads' stand-ins draw over everything.
            if (game_->ads != nullptr) {
                for (const std::string& text : game_->ads->ShownTexts()) {
                    if (text.find(c.text) != std::string::npos) return {true, {}};
                }
            }
            const std::vector<engine::UIDrawItem> items = DrawList();
            for (const engine::UIDrawItem& item : items) {
                if (item.text == nullptr || item.color.a < 0.1f ||
                    item.text->text.find(c.text) == std::string::npos) {
                    continue;
                }
                const Vector2 centre = item.rect.center();
                const SceneObject& textObject = item.text->sceneObject();
                const engine::Transform* parent = textObject.transform().parent();
                // The text's parent stands for its control, so the picture behind a button's
                // label, or another part of that button, is not taken for something covering it.
                const SceneObject& owner = parent != nullptr ? parent->sceneObject() : textObject;
                // Drawn over by a picture that is not part of the label's own control.
                std::string cover = DrawnOver(centre, owner);
                if (cover.empty() && game_->ads != nullptr) {
                    cover = game_->ads->CoverAt(centre);
                }
                if (cover.empty()) return {true, {}};
                seen = Quote(item.text->text) + " is covered by " + cover;
            }
            return {false, seen};
        }
        case Kind::Pressable: {
            const auto control = FindControl(c.text);
            if (!control) return {false, "no control " + Quote(c.text) + " exists"};
            return {control->whyNot.empty(), control->whyNot};
        }
        case Kind::Time: {
            // Under a full-screen ad (the app paused) game time stands still too.
            const bool running =
                engine::Time::timeScale() > 0.0f && !game_->engine.applicationPaused();
            return {running == c.flag,
                    std::string("the game's time ") + (running ? "runs" : "stands still")};
        }
        case Kind::Ticked: {
            // Works for both kinds of board. Texts and ticks are paired by index up to the shorter
            // list, and the first shown row that contains the text decides. No value means that no
            // such row is shown, which is not the same as an unticked one.
            const auto rows = [&](const auto& texts, const auto& ticks) -> std::optional<bool> {
                for (std::size_t i = 0; i < texts.size() && i < ticks.size(); ++i) {
                    if (texts[i] && texts[i]->sceneObject().activeInHierarchy() &&
                        texts[i]->text.find(c.text) != std::string::npos) {
                        return ticks[i] && ticks[i]->activeInHierarchy();
                    }
                }
                return std::nullopt;
            };
            std::optional<bool> ticked;
            if (auto* board = engine::FindObjectOfType<MischiefTaskBoard>()) {
                ticked = rows(board->taskTexts, board->tickImages);
            }
            // The story board is asked only when the other board gave no answer, so a row found
            // there is not overruled.
            if (auto* board = engine::FindObjectOfType<StoryTaskBoard>(); board && !ticked) {
                ticked = rows(board->taskTexts, board->tickImages);
            }
            if (!ticked) return {false, "no board row shows " + Quote(c.text)};
            return {*ticked, "the row " + Quote(c.text) + " is not ticked"};
        }
        case Kind::Holding: {
            const CatHand* hand = CatHand::Instance.get();
            std::string held;
            if (hand != nullptr && hand->isHolding) {
                // A hand that holds without a known object gives "something", so the empty text,
                // which stands for an empty paw, does not match it.
                held = hand->heldObject ? hand->heldObject->name() : "something";
            }
            return {held == c.text,
                    held.empty() ? "the cat holds nothing" : "the cat holds " + Quote(held)};
        }
        case Kind::Near: {
            const SceneObject* object = FindObject(c.text);
            if (object == nullptr) return {false, "there is no " + Quote(c.text)};
            if (Cat() == nullptr) return {false, "there is no cat"};
            // Measured to the middle of the object, not to its surface, so a small `within` may be
            // out of reach for something wide like a table.
            const float d = FlatDistance(Cat()->transform().position(), Centre(*object));
            return {d <= c.number, "the cat is " + Metres(d) + " from " + Quote(c.text)};
        }
        case Kind::Visible: {
            const SceneObject* object = FindObject(c.text);
            if (object == nullptr || !object->activeInHierarchy()) {
                return {false, "there is no " + Quote(c.text) + " in the scene"};
            }
            const CatController* cat = Cat();
            if (cat == nullptr || !cat->CameraTarget) return {false, "there is no view"};
            const engine::Transform& eye = cat->CameraTarget->transform();
            const Vector3 to = Centre(*object) - eye.position();
            const float distance = glm::length(to);
            // The eye is at the object's centre; there is no direction to look along, and dividing
            // by the distance below would fail.
            if (distance < 1e-4f) return {true, {}};
            // The view's cone: about 60 degrees high, wider by the screen's shape.
            const float aspect = static_cast<float>(game_->input.screenWidth()) /
                                 static_cast<float>(std::max(1, game_->input.screenHeight()));
            const Vector3 forward = eye.forward();
            const Vector3 right = eye.right();
            const Vector3 up = eye.up();
            const float z = glm::dot(to, forward);
            const float tanHalf = std::tan(30.0f * engine::kDeg2Rad);
            // Tests the object's centre against the view's edges at its depth. Two metres ahead,
            // tan 30 = 0.577 allows 1.15 m up or down, and at 1280 by 720 about 2.05 m to either
            // side. Anything behind the eye fails on z.
            if (z <= 0.0f || std::fabs(glm::dot(to, up)) > z * tanHalf ||
                std::fabs(glm::dot(to, right)) > z * tanHalf * aspect) {
                return {false, Quote(c.text) + " is outside the view"};
            }
            // The ray runs half a metre past the centre. If it still meets nothing, nothing stands
            // in the way and the object counts as visible.
            const auto hit = engine::Physics::Raycast(
                eye.position(), to / distance, distance + 0.5f, engine::kDefaultRaycastLayers,
                engine::QueryTriggers::Ignore);
            if (!hit || hit->transform == nullptr) return {true, {}};
            // Accepts kinship both ways: the ray may hit a part of the object, or a larger body to
            // which the object belongs.
            if (Within(hit->transform, *object) ||
                Within(&object->transform(), hit->transform->sceneObject())) {
                return {true, {}};
            }
            // Something without a body of its own (a puff, a marker) is seen when the ray
            // ends close to it.
            const bool bodiless = object->GetComponentsInChildren<engine::Collider>().empty();
            // With a reach of 0.5 m, a marker 3 m away counts as seen when the ray ends after 2.6
            // m, and as hidden when it ends after 2 m.
            if (bodiless && hit->distance > distance - kBodilessReach) return {true, {}};
            return {false, Quote(hit->transform->sceneObject().name()) + " stands before " +
                               Quote(c.text)};
        }
        case Kind::Chased: {
            bool chased = false;
            // Both kinds of Granny are asked, so the condition works in either mode; one that
            // chases is enough.
            for (const auto* granny : engine::FindObjectsOfType<MischiefGranny>()) {
                chased = chased || granny->isFollowingCat;
            }
            for (const auto* granny : engine::FindObjectsOfType<StoryGranny>()) {
                chased = chased || granny->chasingCat();
            }
            return {chased == c.flag, chased ? "Granny chases the cat" : "nobody chases the cat"};
        }
        case Kind::Hiding: {
            bool hiding = false;
            for (const auto* spot : engine::FindObjectsOfType<HidingSpot>()) {
                hiding = hiding || spot->isPlayerInside;
            }
            return {hiding == c.flag, hiding ? "the cat hides" : "the cat is not hiding"};
        }
        case Kind::Punished:
            return PunishedAt(c.text, static_cast<int>(c.number));
        case Kind::Level: {
            const LevelManager* levels = LevelManager::instance.get();
            if (levels == nullptr) return {false, "no story level is being played"};
            return {levels->currentLevel == static_cast<std::int32_t>(c.number),
                    "the story level is " + std::to_string(levels->currentLevel)};
        }
        case Kind::Pref: {
            // Read as the next start would: from the file, not from the running game's copy.
            const engine::PreferenceStore store(dataDir_);
            if (!store.HasKey(c.text)) return {false, Quote(c.text) + " is not stored"};
            std::ostringstream seen;
            bool held = false;
            if (c.valueNumber) {
                const double i = store.GetInt(c.text, 0);
                const double f = store.GetFloat(c.text, 0.0f);
                // The file does not say whether the number was stored as an integer or a float, so
                // either reading may match. The float gets a little room, because a value like 0.3
                // has no exact float and differs slightly from the double in the scenario.
                held = i == *c.valueNumber || std::fabs(f - *c.valueNumber) < 1e-4;
                seen << Quote(c.text) << " is stored as " << store.GetInt(c.text, 0);
            } else {
                held = store.GetString(c.text, {}) == c.valueText;
                seen << Quote(c.text) << " is stored as " << Quote(store.GetString(c.text, {}));
            }
            return {held, seen.str()};
        }
        case Kind::Event: {
            // Names from games already detached count as well, so an event sent before a restart
            // still holds after it.
            bool sent = earlierEvents_.count(c.text) > 0;
            if (auto* sdk = engine::sdk::SdkHost::Find(); sdk != nullptr && !sent) {
                for (const auto& e : sdk->analytics().events()) sent = sent || e.name == c.text;
            }
            return {sent, "no analytics event " + Quote(c.text) + " was sent"};
        }
        case Kind::Log: {
            for (const std::string& line : logLines_) {
                if (line.find(c.text) != std::string::npos) return {true, {}};
            }
            return {false, "no log line contains " + Quote(c.text)};
        }
        case Kind::Not: {
            const Result inner = Check(c.children.front());
            // A condition that fails because its object is missing also makes "not" hold: {"not":
            // {"visible": "Vase 1"}} is true when there is no such vase at all.
            return {!inner.held, "it holds: " + Describe(c.children.front())};
        }
        case Kind::All: {
            for (const Condition& child : c.children) {
                // Stops at the first child that fails and reports only that one; "any" has to fail
                // on every child and so joins all their reasons.
                if (Result r = Check(child); !r.held) return {false, r.seen};
            }
            return {true, {}};
        }
        case Kind::Any: {
            std::string seen;
            for (const Condition& child : c.children) {
                const Result r = Check(child);
                if (r.held) return {true, {}};
                seen += (seen.empty() ? "" : "; ") + r.seen;
            }
            return {false, seen};
        }
    }
    return {false, "unknown condition"};
}

// Steps -----------------------------------------------------------------------------------

ScenarioPlayer::Progress ScenarioPlayer::Run(const Step& step) {
    // Does one frame's share of the step. phase_ is 0 on the first call and marks how far the step
    // has come. Press and release go out in separate calls, so that the game sees the key or
    // finger down for at least one frame.
    const double elapsed = Now() - stepStart_;
    switch (step.verb) {
        case Verb::Tap:
        case Verb::Throw: {
            if (phase_ == 0) {
                // The look finger goes up before the tap, which can take an extra frame; phase_
                // stays 0 until then.
                if (!LiftLook()) return Progress::Running;
                if (step.verb == Verb::Tap) {
                    const auto control = FindControl(step.text);
                    if (!control) {
                        // Not yet a failure: the control may still appear. The text is printed
                        // only if the step runs out of time.
                        waitingFor_ = "no control " + Quote(step.text) + " is shown";
                        return Progress::Running;
                    }
                    if (!control->whyNot.empty()) {
                        waitingFor_ = control->whyNot;
                        return Progress::Running;
                    }
                    // The point is kept so that the finger rises where it went down, even if the
                    // control moves in between.
                    tapPoint_ = control->centre;
                } else {
                    const Vector2 size(game_->input.screenWidth(), game_->input.screenHeight());
                    // A throw is a tap on a free spot of the look area, slightly right of the
                    // middle of the screen, so that the press does not land on a button.
                    if (!FreeLookPoint(size * Vector2(0.56f, 0.5f), tapPoint_)) {
                        waitingFor_ = "no free part of the view to tap";
                        return Progress::Running;
                    }
                }
                TouchDown(kTapFinger, tapPoint_);
                phase_ = 1;
                return Progress::Running;
            }
            if (phase_ == 1) {
                TouchUp(kTapFinger, tapPoint_);
                phase_ = 2;
                return Progress::Running;
            }
            return Progress::Done;  // the release has been taken in
        }
        case Verb::Key:
            if (phase_ == 0) {
                SetKey(step.text, true);
                phase_ = 1;
                return Progress::Running;
            }
            if (phase_ == 1) {
                SetKey(step.text, false);
                phase_ = 2;
                return Progress::Running;
            }
            return Progress::Done;
        case Verb::Hold:
            if (phase_ == 0) {
                SetKey(step.text, true);
                phase_ = 1;
                return Progress::Running;
            }
            if (phase_ == 1) {
                // Counted from the start of the step, which is also the call that pressed the key,
                // so the key stays down for at least the time asked for.
                if (elapsed < step.seconds) return Progress::Running;
                SetKey(step.text, false);
                phase_ = 2;
                return Progress::Running;
            }
            return Progress::Done;
        case Verb::Look:
        case Verb::LookAt: {
            CatController* cat = Cat();
            if (cat == nullptr || !cat->CameraTarget) {
                waitingFor_ = "there is no cat to look with";
                return Progress::Running;
            }
            if (phase_ == 0) {
                if (step.verb == Verb::Look) {
                    // A relative look fixes its aim once, from the view at the start; worked out
                    // again each frame it would run ahead of the cat for ever. A positive pitch in
                    // the scenario means up and the cat's own pitch grows downwards, hence the
                    // minus. The clamp keeps the aim within what the camera can reach, or the step
                    // could not end.
                    aimYaw_ = Heading() + static_cast<float>(step.yaw);
                    aimPitch_ = std::clamp(cat->pitch() - static_cast<float>(step.pitch),
                                           cat->BottomClamp, cat->TopClamp);
                }
                steady_ = 0;
                phase_ = 1;
            }
            // The aim has been met, so only the finger is left to lift. This comes before the
            // search for the target, which may be gone by now.
            if (phase_ == 2) return LiftLook() ? Progress::Done : Progress::Running;
            if (step.verb == Verb::LookAt) {
                const SceneObject* target = FindObject(step.text);
                if (target == nullptr) {
                    waitingFor_ = "there is no " + Quote(step.text);
                    return Progress::Running;
                }
                // Worked out afresh each frame, so the view follows a target that moves.
                const Vector3 to = Centre(*target) - cat->CameraTarget->transform().position();
                aimYaw_ = std::atan2(to.x, to.z) * engine::kRad2Deg;
                // A target below the eye has a negative to.y and gives a positive pitch: one metre
                // down at one metre's distance is 45 degrees.
                aimPitch_ = std::atan2(-to.y, glm::length(Vector2(to.x, to.z))) * engine::kRad2Deg;
            }
            const float yawError = engine::DeltaAngle(Heading(), aimYaw_);
            const float pitchError = aimPitch_ - cat->pitch();
            if (std::fabs(yawError) < kAimTolerance && std::fabs(pitchError) < kAimTolerance) {
                // Two frames in a row have to be on target. A drag shows its effect one frame
                // late, so a single good frame may just be the view swinging past.
                if (++steady_ >= 2) phase_ = 2;
                return Progress::Running;
            }
            steady_ = 0;
            char seen[96];
            std::snprintf(seen, sizeof seen, "the view is still %.1f degrees across and %.1f up",
                          static_cast<double>(yawError), static_cast<double>(-pitchError));
            waitingFor_ = seen;
            Drag(yawError, pitchError);
            if (!blocked_.empty()) waitingFor_ += " (" + blocked_ + ")";
            return Progress::Running;
        }
        case Verb::WalkTo: {
            CatController* cat = Cat();
            const SceneObject* target = FindObject(step.text);
            // The cat has arrived. This is tested before the target, so the step can still end if
            // the object vanishes in the meantime.
            if (phase_ == 2) return LiftLook() ? Progress::Done : Progress::Running;
            if (cat == nullptr || target == nullptr) {
                waitingFor_ =
                    cat == nullptr ? "there is no cat" : "there is no " + Quote(step.text);
                return Progress::Running;
            }
            Vector3 goal = Centre(*target);
            const Vector3 at = cat->transform().position();
            const float distance = FlatDistance(at, goal);
            waitingFor_ = "the cat is " + Metres(distance) + " from " + Quote(step.text);
            // A walk that makes no headway says what it walks into.
            if (distance < bestDistance_ - 0.1f) {
                // Only a gain of more than 0.1 m counts as headway, so swaying on the spot does
                // not reset the clock.
                bestDistance_ = distance;
                headwayAt_ = Now();
            } else if (Now() - headwayAt_ > kStuckSeconds) {
                // Looks 0.8 m ahead from 0.3 m above the cat's position to name the obstacle. This
                // only enriches the message; the cat keeps trying until the step's time is up.
                const Vector3 chest = at + Vector3(0.0f, 0.3f, 0.0f);
                const auto hit = engine::Physics::Raycast(chest, cat->transform().forward(), 0.8f,
                                                          engine::kDefaultRaycastLayers,
                                                          engine::QueryTriggers::Ignore);
                waitingFor_ +=
                    hit && hit->transform != nullptr
                        ? ", stuck against " + Quote(hit->transform->sceneObject().name())
                        : ", making no headway";
            }
            if (distance <= step.within) {
                // W goes up at once so that the cat does not run on past the target; the look
                // finger follows in the next calls.
                SetKey("W", false);
                phase_ = 2;
                return Progress::Running;
            }
            if (phase_ == 0) {
                bestDistance_ = distance;
                headwayAt_ = Now();
            }
            // The path is planned again every half second, as the target may move and the cat may
            // be pushed off its way.
            if (phase_ == 0 || Now() >= replanAt_) {
                engine::NavMeshPath path;
                Vector3 end = goal;
                // The middle of an object is often off the walkable mesh, for instance on a shelf,
                // so the path ends at a mesh point near it, looked for within 2 m. The distance
                // test above still uses the object itself.
                if (const auto hit = engine::NavMesh::SamplePosition(goal, 2.0f))
                    end = hit->position;
                path_.clear();
                // If no path is found, path_ stays empty and the cat heads straight for the goal.
                if (engine::NavMesh::CalculatePath(at, end, path)) path_ = path.corners;
                // The path's first corner is where the cat stands, so the first one to walk to is
                // number 1. This also keeps corner_ - 1 valid below.
                corner_ = 1;
                replanAt_ = Now() + kReplanSeconds;
                phase_ = 1;
            }
            // Several corners can be passed in one frame, but the last one is never skipped: the
            // cat heads for it until it is close enough to the target.
            while (corner_ + 1 < path_.size() &&
                   CornerPassed(at, path_[corner_ - 1], path_[corner_])) {
                ++corner_;
            }
            const Vector3 next = corner_ < path_.size() ? path_[corner_] : goal;
            const float heading = std::atan2(next.x - at.x, next.z - at.z) * engine::kRad2Deg;
            const float error = engine::DeltaAngle(Heading(), heading);
            // The cat walks only while it faces the next corner within 35 degrees. Otherwise W is
            // let go and it turns on the spot, instead of walking an arc into the furniture.
            SetKey("W", std::fabs(error) < kWalkCone);
            Drag(error, 0.0f);
            if (!blocked_.empty()) waitingFor_ += " (" + blocked_ + ")";
            return Progress::Running;
        }
        case Verb::Wait:
            return elapsed >= step.seconds ? Progress::Done : Progress::Running;
        case Verb::WaitUntil: {
            // step.that can be taken without a test, because the reader fills it for each of the
            // three verbs that need it.
            const Result r = Check(*step.that);
            if (r.held) return Progress::Done;
            waitingFor_ = "still not " + Describe(*step.that) + ": " + r.seen;
            return Progress::Running;
        }
        case Verb::Expect: {
            // Judged once, on the step's first frame, so the timeout plays no part; what needs
            // time to come true belongs in a wait_until before it.
            const Result r = Check(*step.that);
            if (r.held) return Progress::Done;
            Fail("not " + Describe(*step.that) + ": " + r.seen);
            return Progress::Failed;
        }
        case Verb::ExpectFor: {
            const Result r = Check(*step.that);
            // A single bad frame fails the step, and the message says how long the condition had
            // held until then.
            if (!r.held) {
                char when[48];
                std::snprintf(when, sizeof when, " (after %.1f s)", elapsed);
                Fail("not " + Describe(*step.that) + ": " + r.seen + when);
                return Progress::Failed;
            }
            return elapsed >= step.seconds ? Progress::Done : Progress::Running;
        }
        case Verb::Network: {
            auto* application = game_->engine.GetService<engine::ApplicationService>();
            if (application != nullptr) {
                application->SetNetworkMode(step.text == "online" ? engine::NetworkMode::Online
                                                                  : engine::NetworkMode::Offline);
            }
            return Progress::Done;
        }
        case Verb::Background:
            // Pauses in one call, resumes in a later one and is done only in the call after that,
            // so the next step does not begin in the frame of the resume.
            if (phase_ == 0) {
                game_->engine.SetApplicationPaused(true);
                phase_ = 1;
                return Progress::Running;
            }
            if (phase_ == 1 && elapsed >= step.seconds) {
                game_->engine.SetApplicationPaused(false);
                phase_ = 2;
                return Progress::Running;
            }
            return phase_ == 2 ? Progress::Done : Progress::Running;
        case Verb::Screenshot: {
            const std::string path = PicturePath(step.text);
            // An empty text from TakePicture means that the file was written; anything else
            // becomes the reason of the failure.
            if (const std::string error = TakePicture(path, step.withInterface); !error.empty()) {
                Fail(error);
                return Progress::Failed;
            }
            print_("scenario: wrote " + path);
            return Progress::Done;
        }
        case Verb::Restart:
            // Only leaves a request. Tick counts this step as done first and reports the restart
            // on its next call, so the new game does not meet the same step again.
            restartAsked_ = true;
            return Progress::Done;
    }
    return Progress::Done;
}

// Meant to be called once per frame. Running asks for another call, and Restart asks the caller to
// detach this game and attach a new one; after Passed or Failed the scenario is over.
ScenarioPlayer::Status ScenarioPlayer::Tick() {
    if (!game_) return Status::Lost;
    // Nothing is decided while earlier touches or keys are still on their way, or a step would
    // judge a game that has not yet seen its input. The time limit is not tested in such a frame
    // either.
    if (!game_->devices.Delivered()) return Status::Running;
    if (restartAsked_) {
        restartAsked_ = false;
        // Keys and fingers are released while the old game is still attached; Attach would merely
        // forget them.
        ReleaseAll();
        return Status::Restart;
    }
    // Comes after the test for a restart, so a scenario that ends with "restart" still gets its
    // new game and passes there.
    if (index_ >= scenario_.steps.size()) {
        ReleaseAll();
        return Status::Passed;
    }
    const Step& step = scenario_.steps[index_];
    // Runs once per step and clears what the step before left behind. Run relies on phase_ being 0
    // here to set up its own aims, paths and clocks.
    if (!started_) {
        started_ = true;
        stepStart_ = Now();
        phase_ = 0;
        waitingFor_.clear();
        blocked_.clear();
        std::ostringstream line;
        line << "scenario: step " << index_ + 1 << "/" << scenario_.steps.size() << " "
             << VerbName(step.verb);
        if (!step.text.empty()) line << " " << step.text;
        if (step.that) line << " " << Describe(*step.that);
        if (!step.note.empty()) line << " -- " << step.note;
        print_(line.str());
    }
    const Progress progress = Run(step);
    if (progress == Progress::Failed) {
        ReleaseAll();
        return Status::Failed;
    }
    if (progress == Progress::Done) {
        // The next step starts with the next call, so each call finishes at most one step, and its
        // effect has a frame to show.
        ++index_;
        started_ = false;
        return Status::Running;
    }
    // Steps that last a while by design get their own time on top of the timeout.
    const double limit = step.timeout + step.seconds;
    // A hold of 5 seconds with the default timeout of 30 may take 35. The test comes after Run, so
    // a step that finishes in its last frame still counts as done.
    if (Now() - stepStart_ > limit) {
        char after[48];
        std::snprintf(after, sizeof after, "after %.0f s: ", limit);
        Fail(after + (waitingFor_.empty() ? std::string("it did not finish") : waitingFor_));
        ReleaseAll();
        return Status::Failed;
    }
    return Status::Running;
}

}  // namespace app
