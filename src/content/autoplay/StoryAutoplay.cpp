/*
 * Plays the story level as a chain of coroutines, either through its errands or through repeated
 * captures, and ends with a pass or fail report. Start picks one of the two runs, and both learn
 * the doorways and pass the menu and opening before anything else. The steps hand their result
 * back through the inherited ok_, so a caller has to read it straight after the co_await, before
 * another step overwrites it. deadline_ is set before each errand or breakable. Whether an errand
 * succeeded is read from the task board, not from the routine that played it.
 */
#include "content/autoplay/StoryAutoplay.h"

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "story/LevelManager.h"
#include "story/PunishmentBar.h"
#include "story/StoryTaskBoard.h"
#include "story/TaskManager.h"

using namespace engine;

namespace content::autoplay {

namespace {

constexpr float kStandOff = 1.6f;       // metres from a trigger's middle: outside it, in reach
constexpr float kLookHeight = 0.3f;     // metres above a trigger's base the view aims at
constexpr float kCutsceneWait = 15.0f;  // game seconds an errand's cutscene may take

// Accepts null, so the result of a lookup can be passed in directly: an object that was not found
// counts as not shown.
bool Shown(const SceneObject* object) {
    return object != nullptr && object->activeInHierarchy();
}

// Serves as the sign that the player has control: the waits after the opening, after a capture and
// after a button's cutscene all poll it. A missing cat counts as inactive.
bool CatActive() {
    const CatController* cat = CatController::instance.get();
    return cat != nullptr && cat->sceneObject().activeInHierarchy();
}

TaskManager* Errands() {
    return TaskManager::Instance.get();
}

// Finds the board afresh on each call, so no pointer is kept across frames. A missing board or an
// index past its tasks reads as not done.
bool BoardDone(std::size_t index) {
    const StoryTaskBoard* board = FindObjectOfType<StoryTaskBoard>();
    return board != nullptr && index < board->tasks.size() && board->tasks[index].isCompleted;
}

// Only levels 1 to 3 have a list; any other number gives null, which Count turns into zero present
// and zero shown.
const std::vector<Ref<SceneObject>>* LevelObjects(const LevelManager& levels, int level) {
    if (level == 1) return &levels.level1Objects;
    if (level == 2) return &levels.level2Objects;
    if (level == 3) return &levels.level3Objects;
    return nullptr;
}

// Of a level's own objects: how many are still there, and how many of those show.
struct LevelCount {
    std::size_t present = 0;
    std::size_t shown = 0;
};

// Empty references are skipped, so a broken object does not count against the level. With five
// entries, two of them gone and three active, the result is present 3 and shown 3.
LevelCount Count(const std::vector<Ref<SceneObject>>* objects) {
    LevelCount count;
    if (objects == nullptr) return count;
    for (const Ref<SceneObject>& o : *objects) {
        if (!o) continue;
        ++count.present;
        if (o->activeInHierarchy()) ++count.shown;
    }
    return count;
}

std::string Seconds(float s) {
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << s;
    return out.str();
}

}  // namespace

void StoryAutoplay::Start() {
    StartRoutine(caught ? RunCaught() : RunStory());
}

// Breaks things one by one and waits by each for a capture, then checks the level that follows. A
// breakable that cannot be broken is passed over; the run fails only on the opening, on missing
// managers, or on how the level ends and the next begins.
Routine StoryAutoplay::RunCaught() {
    Say("autoplay: story-caught run started");
    LearnDoorways();
    co_await PassMenuAndOpening();
    if (!ok_) {
        Finish(1, "autoplay: FAILED at the opening: the cat never got control");
        co_return;
    }
    // These two pointers are used only up to the next co_await. Later code goes through the
    // instances again, since the level may have changed in between.
    const LevelManager* levels = LevelManager::instance.get();
    const PunishmentBar* bar = PunishmentBar::instance.get();
    if (levels == nullptr || bar == nullptr) {
        Finish(1, "autoplay: FAILED: the story scene has no levels or punishment bar");
        co_return;
    }
    const int level = levels->currentLevel;
    const float runStart = Time::time();
    // Captures reported so far, which note() brings level with the bar. They stay at their last
    // value once the level changes, so the final report can still use them.
    int capture = 0;
    int dogCapture = 0;  // the dog wanders by the breaks too, and his third capture also counts
    // The level's own breakables first, then every vase and plate of the house, until Granny
    // has caught the cat three times.
    std::vector<std::string> breakables;
    // Names are collected rather than references, because BreakOne takes a name. Only objects that
    // show and carry the Destroy tag qualify.
    if (const auto* own = LevelObjects(*levels, level)) {
        for (const Ref<SceneObject>& o : *own) {
            if (o && o->activeInHierarchy() && o->CompareTag("Destroy")) {
                breakables.push_back(o->name());
            }
        }
    }
    // Adds ten names, "Vase 1" to "Vase 5" and then "Plate 1" to "Plate 5".
    for (const char* kind : {"Vase ", "Plate "}) {
        for (int i = 1; i <= 5; ++i) breakables.push_back(kind + std::to_string(i));
    }
    // Captures are read off the bar while the level lasts: one may come while the cat is on
    // its way to the next breakable.
    const auto sameLevel = [level] { return LevelManager::instance->currentLevel == level; };
    // Catches up one capture at a time, so none goes unreported: with capture at 1 and the bar at
    // 3 it logs 2 and then 3. It does nothing after the level has changed, because the bar's
    // counts then belong to the new level.
    const auto note = [&] {
        if (!sameLevel()) return;
        while (capture < PunishmentBar::instance->catPunishments) {
            Say("autoplay:   caught " + std::to_string(++capture) + " time(s)");
        }
        while (dogCapture < PunishmentBar::instance->dogPunishments) {
            Say("autoplay:   the dog caught " + std::to_string(++dogCapture) + " time(s)");
        }
    };
    for (const std::string& name : breakables) {
        note();
        // note() runs just before this test, so a capture that came between two breakables already
        // counts here.
        if (!sameLevel() || capture >= 3 || dogCapture >= 3) break;
        deadline_ = Time::time() + kErrandSeconds;
        co_await BreakOne(name);
        note();
        // Failing to break this one is no failure of the run; the next name is tried with a new
        // deadline.
        if (!ok_) continue;
        Say("autoplay:   " + name + " broken; waiting for Granny");
        // Granny hurries to the noise and finds the cat standing by it.
        const int before = capture + dogCapture;
        // The wait for Granny gets a full allowance of its own, separate from the time spent
        // breaking. It compares the sum of both counts, so a capture by the dog ends it as well.
        const float end = Time::time() + kErrandSeconds;
        while (Time::time() < end && sameLevel() && capture + dogCapture == before) {
            co_await NextFrame();
            note();
        }
        // Has to come before the wait for the cat: after a third capture the level is ending, and
        // that is awaited below the loop.
        if (capture >= 3 || dogCapture >= 3) break;
        // The capture cutscene plays; the cat gets control back afterwards.
        const float back = Time::unscaledTime() + 30.0f;
        // If no capture came and the cat is still active, this ends at once and the next breakable
        // follows.
        while (Time::unscaledTime() < back && !CatActive()) {
            co_await NextFrame();
            note();
        }
    }
    // The third capture plays the closing cutscene and the panel, then the next level.
    const float next = Time::unscaledTime() + 60.0f;
    while (Time::unscaledTime() < next && sameLevel()) {
        co_await NextFrame();
        note();
    }
    if (LevelManager::instance->currentLevel == level) {
        Finish(1, "autoplay: FAILED: caught " + std::to_string(capture) +
                      " time(s) but the level did not end");
        co_return;
    }
    // Read again after the level change, so that the counters checked are those now in force.
    const PunishmentBar* fresh = PunishmentBar::instance.get();
    const int nextLevel = LevelManager::instance->currentLevel;
    if (fresh == nullptr || fresh->catPunishments != 0 || fresh->dogPunishments != 0) {
        Finish(1, "autoplay: FAILED: level " + std::to_string(nextLevel) +
                      " began without fresh counters");
        co_return;
    }
    // The new level shows its own objects; what is left of the last level's is put away.
    const LevelCount own = Count(LevelObjects(*LevelManager::instance, nextLevel));
    const LevelCount old = Count(LevelObjects(*LevelManager::instance, level));
    // The zero test is needed because 0 shown of 0 present would otherwise pass as complete.
    if (own.present == 0 || own.shown != own.present) {
        Finish(1, "autoplay: FAILED: level " + std::to_string(nextLevel) + " shows " +
                      std::to_string(own.shown) + " of its " + std::to_string(own.present) +
                      " own objects");
        co_return;
    }
    if (old.shown != 0) {
        Finish(1, "autoplay: FAILED: " + std::to_string(old.shown) + " object(s) of level " +
                      std::to_string(level) + " still show in level " + std::to_string(nextLevel));
        co_return;
    }
    Finish(0, "autoplay: story-caught complete: caught " + std::to_string(capture) +
                  " times and the dog " + std::to_string(dogCapture) + " times, level " +
                  std::to_string(nextLevel) + " began in " + Seconds(Time::time() - runStart) +
                  " s of game time, showing its " + std::to_string(own.shown) +
                  " own objects with level " + std::to_string(level) + "'s " +
                  std::to_string(old.present) + " left put away");
}

// Plays the errands in turn and stops at the first one the board does not confirm, then waits for
// the completion panel.
Routine StoryAutoplay::RunStory() {
    Say("autoplay: story run started");
    LearnDoorways();
    co_await PassMenuAndOpening();
    if (!ok_) {
        Finish(1, "autoplay: FAILED at the opening: the cat never got control");
        co_return;
    }

    struct Errand {
        const char* name;
        Routine (StoryAutoplay::*play)();
    };
    // The order must match the board's tasks, since the position in this table is the index given
    // to BoardDone.
    const Errand errands[] = {
        {"put the toddler to bed", &StoryAutoplay::CarryToddlerToBed},
        {"take the milk from the kitchen", &StoryAutoplay::TakeMilk},
        {"feed the baby", &StoryAutoplay::FeedBaby},
    };
    const float runStart = Time::time();
    std::size_t index = 0;
    for (const Errand& errand : errands) {
        const float start = Time::time();
        deadline_ = start + kErrandSeconds;
        const std::string step = "[" + std::to_string(index + 1) + "/3] ";
        Say("autoplay: " + step + errand.name + " ...");
        co_await (this->*errand.play)();
        // The errand routines return early when something they need is absent. That leaves the
        // task incomplete, so this one test covers those cases too.
        if (!BoardDone(index)) {
            Finish(1, "autoplay: FAILED errand " + std::to_string(index + 1) + " (" + errand.name +
                          ") within " + Seconds(kErrandSeconds) + " s");
            co_return;
        }
        Say("autoplay: " + step + "done in " + Seconds(Time::time() - start) + " s");
        ++index;
    }

    // The board pauses the game on its completion panel.
    const float shownBy = Time::unscaledTime() + 10.0f;
    const auto panelShown = [] {
        const StoryTaskBoard* board = FindObjectOfType<StoryTaskBoard>();
        return board != nullptr && Shown(board->completePanel.get());
    };
    while (Time::unscaledTime() < shownBy && !panelShown()) co_await NextFrame();
    if (!panelShown()) {
        Finish(1, "autoplay: FAILED: the completion panel did not show");
        co_return;
    }
    Finish(0, "autoplay: story complete: 3/3 errands in " + Seconds(Time::time() - runStart) +
                  " s of game time, completion panel shown");
}

// Leaves ok_ true only if the cat ended up with control. The waits count unscaled time, with up to
// 120 seconds for the opening.
Routine StoryAutoplay::PassMenuAndOpening() {
    ok_ = false;
    SceneObject* play = FindObject("Option1Play");
    if (play == nullptr) co_return;
    co_await PressButton(*play, 10.0f);
    if (!ok_) co_return;
    Say("autoplay: pressed PLAY");
    ok_ = false;
    const float end = Time::unscaledTime() + 120.0f;
    // The skip button is looked up anew each round and pressed whenever it shows, so several
    // cutscenes in a row are handled. A press that fails is simply tried again.
    while (Time::unscaledTime() < end && !CatActive()) {
        if (SceneObject* skip = FindObject("StorySkip"); Shown(skip)) {
            co_await PressButton(*skip, 1.0f);
            if (ok_) Say("autoplay: skipped the opening cutscenes");
        }
        co_await NextFrame();
    }
    // Replaces whatever the last skip press left in ok_: what counts is that the cat is active,
    // not how the opening ended.
    ok_ = CatActive();
    if (!ok_) co_return;
    Say("autoplay: the cat has control");
    // The objective panel comes first; its button closes it.
    if (SceneObject* objective = FindObject("StoryObjectiveOk"); Shown(objective)) {
        co_await PressButton(*objective, 2.0f);
        if (ok_) Say("autoplay: read the objective");
        // A failed press on the objective panel is tolerated, so the result of that press must not
        // reach the caller.
        ok_ = true;
    }
}

// Two presses in order: the pickup, judged by the task manager, and then the bed, judged by board
// task 0. Without the pickup the bed is not attempted.
Routine StoryAutoplay::CarryToddlerToBed() {
    TaskManager* errands = Errands();
    CatHand* hand = CatHand::Instance.get();
    if (errands == nullptr || hand == nullptr || !hand->pickupButton) co_return;
    std::function<bool()> picked = [] {
        return Errands() != nullptr && Errands()->isToddlerPicked();
    };
    // He stands on the floor as tall as the cat's eye: taken from a step away, not from
    // on top of him.
    const Ref<SceneObject> toddler(FindObject("Toddler"));
    if (!toddler) co_return;
    const Ref<SceneObject> pickup(&hand->pickupButton->sceneObject());
    // A look height of 0 makes the view aim at the toddler's own position instead of a point above
    // the floor.
    co_await PressAtPoint(toddler->transform().position(), 0.0f, 1.0f, pickup, picked);
    if (!picked()) co_return;
    Say("autoplay:   picked the toddler up");
    std::function<bool()> bedDone = [] { return BoardDone(0); };
    co_await PressAtTrigger("Toddler bed trigger", errands->bedButton, bedDone);
}

Routine StoryAutoplay::TakeMilk() {
    TaskManager* errands = Errands();
    if (errands == nullptr) co_return;
    std::function<bool()> done = [] { return BoardDone(1); };
    co_await PressAtTrigger("Kitchen trigger", errands->kitchenButton, done);
}

Routine StoryAutoplay::FeedBaby() {
    TaskManager* errands = Errands();
    if (errands == nullptr) co_return;
    std::function<bool()> done = [] { return BoardDone(2); };
    co_await PressAtTrigger("Baby room trigger", errands->babyRoomButton, done);
}

// Parameters are taken by value because the coroutine suspends: a reference to a caller's
// temporary could dangle by the time it resumes.
Routine StoryAutoplay::PressAtTrigger(std::string trigger, Ref<SceneObject> button,
                                      std::function<bool()> done) {
    ok_ = false;
    const Ref<SceneObject> target(FindObject(trigger));
    if (!target || !button) co_return;
    co_await PressAtPoint(target->transform().position(), kLookHeight, kStandOff, button, done);
}

// Tries up to eight standing places around the point until done() holds or the time is up. At each
// it walks there, looks, waits for the button, presses it and waits out the cutscene; a step that
// fails moves on to the next place.
Routine StoryAutoplay::PressAtPoint(Vector3 centre, float lookHeight, float standOff,
                                    Ref<SceneObject> button, std::function<bool()> done) {
    ok_ = false;
    if (!button) co_return;
    const Vector3 floor(centre.x, 0.0f, centre.z);
    co_await OpenDoorsOnTheWay(floor);
    // First from the side the cat comes from, then round the trigger.
    Vector3 from = CatActive() ? CatController::instance->transform().position() - floor
                               : Vector3(0.0f, 0.0f, 1.0f);
    from.y = 0.0f;
    // atan2 takes x before z to match the sine on x and cosine on z below, so angle 0 points along
    // +z. When the cat is almost on the point there is no direction to take, and 0 is used.
    const float first = glm::length(from) > 1e-3f ? std::atan2(from.x, from.z) : 0.0f;
    // The step is 45 degrees and the sign alternates, giving offsets of 0, +45, -90, +135, -180,
    // +225, -270 and +315. Taken round the circle these are eight different directions, so no
    // place is tried twice.
    for (int side = 0; side < 8 && Remaining() > 0.0f && !done(); ++side) {
        const float angle = first + static_cast<float>(side) * 0.785398f * ((side % 2) ? 1 : -1);
        const Vector3 stand = floor + Vector3(std::sin(angle), 0.0f, std::cos(angle)) * standOff;
        // A place with no walkable ground within half a metre, such as one inside a wall, is
        // skipped without walking.
        const auto hit = NavMesh::SamplePosition(stand, 0.5f);
        if (!hit) continue;
        co_await WalkTo(hit->position, 0.2f, Remaining());
        if (!ok_) continue;
        co_await LookAt(lookHeight > 0.0f ? floor + Vector3(0.0f, lookHeight, 0.0f) : centre, 3.0f,
                        2.0f);
        // Allows up to three frames for the button to appear once the view has turned. The
        // reference is tested each time because the button may go away while the routine is
        // suspended.
        for (int frame = 0; frame < 3 && button && !Shown(button.get()); ++frame) {
            co_await NextFrame();
        }
        if (!button || !Shown(button.get())) continue;
        co_await PressButton(*button, 0.5f);
        if (!ok_) continue;
        Say("autoplay:   pressed " + button->name());
        // This wait and the one after it each last up to kCutsceneWait of unscaled time, so a
        // paused game cannot hold them. If done() still fails afterwards, the next side is tried.
        const float end = Time::unscaledTime() + kCutsceneWait;
        while (Time::unscaledTime() < end && !done()) co_await NextFrame();
        // The cat takes over again once the cutscene hands back its controls.
        const float back = Time::unscaledTime() + kCutsceneWait;
        while (Time::unscaledTime() < back && !CatActive()) co_await NextFrame();
    }
    // The outcome depends on done() alone, whatever the last walk or press left in ok_.
    ok_ = done();
}

}  // namespace content::autoplay
