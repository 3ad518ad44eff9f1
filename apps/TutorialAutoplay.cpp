/*
 * Plays the tutorial from a first start back to the menu by sending touches and the walk key.
 * Tick, meant to be called once a frame, waits for the last input to arrive and the last tap to
 * end, answers whatever panel covers the game, and then hands over to PlayStep. PlayStep chooses
 * by the name of the step's control and steers with AimAt and WalkTo, which do one small piece of
 * a gesture per call and return true on arrival. All of them share the flags for the fingers and
 * the key held down, so each press is matched by a release in a later call.
 */
#include "TutorialAutoplay.h"

#include "AdScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "player/CatController.h"
#include "player/CatHand.h"
#include "settings/PrefKeys.h"
#include "tutorial/TutorialManager.h"

using engine::Vector2;
using engine::Vector3;

namespace app {

namespace {

constexpr float kDegrees = 57.29578f;
constexpr float kMaxDragPixels = 24.0f;  // per frame, so a drag reads as a drag
// Frames that Busy lets pass after a tap, giving the game time to react before the next one.
constexpr int kTapCooldownFrames = 6;
constexpr float kReadingSeconds = 2.5f;  // game time a hint stays unchanged before acting
constexpr float kRetrySeconds = 2.0f;    // game time before a press is tried again
// Real time the game may take to show a touch sent through a display server, on a slow and
// busy machine.
constexpr auto kDeliveryPatience = std::chrono::seconds(30);

// Brings an angle into -180 to 180, so a turn goes the short way round: from 170 to -170 the
// difference is -340, which becomes 20.
float WrapDegrees(float a) {
    while (a > 180.0f) a -= 360.0f;
    while (a < -180.0f) a += 360.0f;
    return a;
}

// Null both for a missing object and for one that is hidden, so callers can use it to ask whether
// a panel or button is showing.
engine::SceneObject* Active(const std::string& name) {
    engine::SceneObject* o = engine::FindObjectByName(name);
    return o != nullptr && o->activeInHierarchy() ? o : nullptr;
}

// Does not ask whether the object is active, unlike Active. The position is handed out by value,
// so PlayStep can shift it without moving the object.
std::optional<Vector3> WorldPoint(const std::string& name) {
    engine::SceneObject* o = engine::FindObjectByName(name);
    if (o == nullptr) return std::nullopt;
    return o->transform().position();
}

}  // namespace

// Prints a text when it differs from the one the caller saw last. A change also restarts
// hintSince_, whichever kind of text it was, and PlayStep measures the reading time from there. An
// empty text is remembered but not printed.
void TutorialAutoplay::Say(const std::string& what, const std::string& text, std::string& last) {
    if (text == last) return;
    last = text;
    hintSince_ = engine::Time::time();
    if (!text.empty()) std::printf("autoplay: %s: %s\n", what.c_str(), text.c_str());
    std::fflush(stdout);
}

// Finishes the tap that TapAt began: the first call lifts the finger, the next six count down the
// pause. With prompt delivery, a tap on frame 1 is lifted on frame 2 and the next action comes on
// frame 9.
bool TutorialAutoplay::Busy() {
    if (tapDown_) {
        devices_.Touch(kTapFinger, engine::TouchPhase::Ended, tapPoint_);
        tapDown_ = false;
        cooldown_ = kTapCooldownFrames;
        return true;
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    return false;
}

// Puts the finger down and no more; Busy lifts it at the same point on a later frame. The other
// fingers and the key are let go first, so the tap stands alone.
void TutorialAutoplay::TapAt(Vector2 point) {
    ReleaseAll();
    devices_.Touch(kTapFinger, engine::TouchPhase::Began, point);
    tapPoint_ = point;
    tapDown_ = true;
}

// Also notes the step and the time, which PlayStep needs to hold back a second press.
void TutorialAutoplay::PressControl(const engine::SceneObject& control, int step) {
    Tap(control);
    pressedStep_ = step;
    pressedAt_ = engine::Time::time();
}

void TutorialAutoplay::Tap(const engine::SceneObject& element) {
    if (const auto* rect = element.GetComponent<engine::RectTransform>()) {
        TapAt(rect->screenRect().center());
    }
}

// Sends changes only, so it can be called every frame while walking and gives a single key press.
void TutorialAutoplay::SetWalkKey(bool down) {
    if (walkKeyDown_ == down) return;
    devices_.SetKey(engine::Key::W, down);
    walkKeyDown_ = down;
}

// Lifts just what is held, so it may be called at any time. The tap finger is left out, as Busy
// looks after it.
void TutorialAutoplay::ReleaseAll() {
    SetWalkKey(false);
    if (stickDown_) devices_.Touch(kStickFinger, engine::TouchPhase::Ended, stickBase_);
    if (lookDown_) devices_.Touch(kLookFinger, engine::TouchPhase::Ended, lookAt_);
    stickDown_ = false;
    lookDown_ = false;
}

bool TutorialAutoplay::AimAt(Vector3 target, float toleranceDegrees) {
    CatController* cat = engine::FindObjectOfType<CatController>();
    if (cat == nullptr || !cat->CameraTarget) return false;
    const engine::Transform& eye = cat->CameraTarget->transform();
    const Vector3 to = target - eye.position();
    const Vector3 facing = cat->transform().forward();
    // Angles are measured from +z towards +x: facing +z with the target straight along +x gives an
    // error of 90, a turn to the right.
    const float yawError =
        WrapDegrees((std::atan2(to.x, to.z) - std::atan2(facing.x, facing.z)) * kDegrees);
    const float flat = std::sqrt(to.x * to.x + to.z * to.z);
    // Pitch is positive downwards here, hence -to.y: a target one unit below the eye and one unit
    // away gives 45 degrees.
    const float pitchError = std::atan2(-to.y, flat) * kDegrees - cat->pitch();
    if (std::fabs(yawError) < toleranceDegrees && std::fabs(pitchError) < toleranceDegrees) {
        if (lookDown_) {
            devices_.Touch(kLookFinger, engine::TouchPhase::Ended, lookAt_);
            lookDown_ = false;
        }
        return true;
    }
    // The view is not turned while walking, so the stick and the key are let go before the look
    // finger goes down.
    if (stickDown_) {
        devices_.Touch(kStickFinger, engine::TouchPhase::Ended, stickBase_);
        stickDown_ = false;
    }
    SetWalkKey(false);
    const float perPixel = cat->DegreesPerPixel(input_.controlScheme());
    const Vector2 home(input_.screenWidth() * 0.72f, input_.screenHeight() * 0.6f);
    // A drag begins with a frame that just sets the finger down at its home point. The test on
    // perPixel also keeps the division below from being by zero.
    if (!lookDown_ || perPixel <= 0.0f) {
        lookAt_ = home;
        devices_.Touch(kLookFinger, engine::TouchPhase::Began, lookAt_);
        lookDown_ = true;
        return false;
    }
    // The error as pixels, cut to the limit per frame: 30 degrees at 0.1 degrees a pixel would be
    // 300 pixels, so 24 are sent and the view turns about 2.4 degrees. Looking down needs a drag
    // towards smaller y, hence the minus sign.
    Vector2 drag(yawError / perPixel, -pitchError / perPixel);
    drag.x = std::clamp(drag.x, -kMaxDragPixels, kMaxDragPixels);
    drag.y = std::clamp(drag.y, -kMaxDragPixels, kMaxDragPixels);
    const Vector2 next = lookAt_ + drag;
    // Near the edge of the look area: lift the finger (it has moved, so it is no tap).
    if (next.x < input_.screenWidth() * 0.55f || next.x > input_.screenWidth() * 0.97f ||
        next.y < input_.screenHeight() * 0.1f || next.y > input_.screenHeight() * 0.8f) {
        // The next call starts again from the home point. On a screen 1000 pixels wide that is at
        // 720, so ten full drags to the right fit before the limit at 970.
        devices_.Touch(kLookFinger, engine::TouchPhase::Ended, lookAt_);
        lookDown_ = false;
        return false;
    }
    lookAt_ = next;
    devices_.Touch(kLookFinger, engine::TouchPhase::Moved, lookAt_);
    return false;
}

bool TutorialAutoplay::WalkTo(Vector3 target, float within, bool onKeys) {
    CatController* cat = engine::FindObjectOfType<CatController>();
    if (cat == nullptr) return false;
    const Vector3 here = cat->transform().position();
    Vector3 to = target - here;
    // Height is left out, so a target above or below the floor can still be reached.
    to.y = 0.0f;
    if (std::sqrt(to.x * to.x + to.z * to.z) < within) {
        if (stickDown_) {
            devices_.Touch(kStickFinger, engine::TouchPhase::Ended, stickBase_);
            stickDown_ = false;
        }
        SetWalkKey(false);
        return true;
    }
    const Vector3 facing = cat->transform().forward();
    const float yawError =
        WrapDegrees((std::atan2(to.x, to.z) - std::atan2(facing.x, facing.z)) * kDegrees);
    // The turn is made before setting off. Once the stick or key is held this is skipped, because
    // AimAt would let go of them. The point aimed at is raised by the camera's height, which keeps
    // the view about level.
    if (!stickDown_ && !walkKeyDown_ && std::fabs(yawError) > 8.0f) {
        AimAt(here + to + Vector3(0.0f, cat->CameraTarget->transform().localPosition().y, 0.0f),
              8.0f);
        return false;
    }
    // Yaw can come right before pitch does, which leaves the look finger down from the turn. It is
    // lifted in a frame of its own before the walk begins.
    if (lookDown_) {
        devices_.Touch(kLookFinger, engine::TouchPhase::Ended, lookAt_);
        lookDown_ = false;
        return false;
    }
    if (onKeys) {
        SetWalkKey(true);
        return false;
    }
    engine::SceneObject* zone = Active("Stick Zone");
    if (zone == nullptr) return false;
    // Finger down in one call, pushed forward in the next, so that the stick has a base to be
    // pushed from.
    if (!stickDown_) {
        stickBase_ = zone->GetComponent<engine::RectTransform>()->screenRect().center();
        devices_.Touch(kStickFinger, engine::TouchPhase::Began, stickBase_);
        stickDown_ = true;
        return false;
    }
    // Half a push: a walk, and easy to stop on the spot.
    devices_.Touch(kStickFinger, engine::TouchPhase::Moved, stickBase_ + Vector2(0.0f, 40.0f));
    return false;
}

void TutorialAutoplay::PlayStep(TutorialManager& tutorial) {
    const int step = tutorial.step();
    // The step may lie outside the list. The negative test comes first, so the cast below it is
    // sound.
    if (step < 0 || static_cast<std::size_t>(step) >= tutorial.tutorialSteps.size()) return;
    const engine::SceneObject* control =
        tutorial.tutorialSteps[static_cast<std::size_t>(step)].get();
    if (control == nullptr) return;
    const std::string& name = control->name();
    const CatHand* hand = CatHand::Instance.get();
    const bool holding = hand != nullptr && hand->isHolding;
    const auto pot = WorldPoint("Vase 1");
    const auto cushion = WorldPoint("Fallen cushion");
    const auto box = WorldPoint("Box 1");

    // A person reads the hint before pressing, and presses once; a press that did not take
    // is tried again after a while.
    if (step != pressedStep_) pressedAt_ = -1.0f;
    const float now = engine::Time::time();
    const bool pressedLately = pressedAt_ >= 0.0f && now - pressedAt_ < kRetrySeconds;
    // A hint that changed at 10.0 s is settled after 12.5 s; a press at 12.6 s then blocks another
    // until 14.6 s. A pressedAt_ of -1 means that nothing has been pressed for this step.
    const bool settled = now - hintSince_ > kReadingSeconds && !pressedLately;
    if (name == "Stick Zone") {
        // Up to the coffee table, between the pot and the sofa.
        WalkTo(Vector3(-3.0f, 0.0f, -3.5f), 0.15f);
    } else if (name == "Look Area" && !holding) {
        if (pot) AimAt(*pot, 2.0f);
    } else if (name == "Look Area" && settled) {
        TapAt(Vector2(input_.screenWidth() * 0.7f, input_.screenHeight() * 0.65f));
        // TapAt knows nothing of steps, so the press is noted here as PressControl would do it.
        pressedStep_ = step;
        pressedAt_ = now;
    } else if (name == "Tear Button" || name == "Pick Up Button") {
        // The top of the cushion; the upper half of the pot, clear of the table.
        auto target = name == "Tear Button" ? cushion : pot;
        if (target) target->y += name == "Tear Button" ? 0.1f : 0.15f;
        // AimAt keeps the look finger down while it drags, so asking for free fingers stops a
        // press from cutting into a turn. The aiming itself happens below, while the hint is being
        // read.
        if (settled && control->activeInHierarchy() && !lookDown_ && !stickDown_) {
            PressControl(*control, step);
        } else if (target) {
            AimAt(*target, 1.5f);
        }
    } else if (name == "Hide Button") {
        // Walks towards the box until the button is showing and the hint has been read. WalkTo
        // stops 1.5 units away, so the wait may also be spent standing there.
        if (settled && control->activeInHierarchy()) {
            PressControl(*control, step);
        } else if (box) {
            WalkTo(*box, 1.5f, /*onKeys=*/true);
        }
    }
}

// True when nothing is outstanding. Otherwise the wait runs from the first call that found
// something missing, in real time, and status is changed only when that wait runs out.
bool TutorialAutoplay::Delivered(Status& status) {
    const auto now = std::chrono::steady_clock::now();
    if (devices_.Delivered()) {
        waitingForDelivery_ = false;
        return true;
    }
    if (!waitingForDelivery_) {
        waitingForDelivery_ = true;
        waitingSince_ = now;
    } else if (now - waitingSince_ > kDeliveryPatience) {
        std::fprintf(stderr, "autoplay: the game did not receive the last touch or key press\n");
        status = Status::Lost;
    }
    return false;
}

TutorialAutoplay::Status TutorialAutoplay::Tick() {
    const std::string& scene = engine::Scenes().GetActiveScene().name();
    Say("scene", scene, lastScene_);
    // The end panel's button leads back to the menu, where the run ends.
    if (stored_ && scene == "StoryModeScene") {
        // The scene can be loaded before its panel shows, so the run ends when the menu is there
        // to be seen.
        if (Active("MainMenuPanel") == nullptr) return Status::Running;
        std::printf("autoplay: back at the menu\n");
        return Status::Done;
    }
    // A returning player is sent to the menu: the tutorial is only reached from a first start.
    if (scene != "Boot" && scene != "Tutorial") {
        std::fprintf(stderr,
                     "autoplay: the game went to %s instead of the tutorial (a first "
                     "start needs an empty --data-dir)\n",
                     scene.c_str());
        return Status::Lost;
    }
    // Comes before Busy, so a finger is not lifted until its touch has reached the game. Returns
    // Running during the wait and Lost once it has taken too long.
    if (Status status = Status::Running; !Delivered(status)) return status;
    if (Busy()) return Status::Running;

    // The consent form covers the game until it is answered, as it would for a player.
    if (ads_ != nullptr) {
        if (const auto consent = ads_->ConsentButtonCentre()) {
            TapAt(*consent);
            return Status::Running;
        }
    }
    if (engine::SceneObject* accept = Active("AcceptButton")) {
        Say("panel", "Privacy Policy", lastPanel_);
        Tap(*accept);
        return Status::Running;
    }
    // None is found while the game is still in its first scene, so the run waits.
    TutorialManager* tutorial = engine::FindObjectOfType<TutorialManager>();
    if (tutorial == nullptr) return Status::Running;
    if (tutorial->tutorialText) Say("hint", tutorial->tutorialText->text, lastHint_);

    if (tutorial->tutorialCompletePanel && tutorial->tutorialCompletePanel->activeInHierarchy()) {
        ReleaseAll();
        // The stored value is read, not just the panel, so the run goes back to the menu only
        // after the tutorial has been recorded as played.
        if (!stored_ && PrefKeys::Get(PrefKeys::TutorialPlayed) == 1) {
            std::printf("autoplay: the tutorial is complete and stored\n");
            stored_ = true;
        }
        if (stored_) {
            if (engine::SceneObject* menu = Active("MenuButton")) Tap(*menu);
        }
        return Status::Running;
    }
    if (engine::SceneObject* start = Active("StartButton")) {
        Tap(*start);
        return Status::Running;
    }
    // Clearing lastPanel_ below makes Say restart the reading time on each pass, so the hint's
    // wait counts from the last message shown.
    if (tutorial->messagePanel && tutorial->messagePanel->activeInHierarchy()) {
        if (tutorial->messageText) Say("panel", tutorial->messageText->text, lastPanel_);
        if (engine::SceneObject* next = Active("NextButton")) Tap(*next);
        lastPanel_.clear();  // the same text may come again for the next message
        return Status::Running;
    }
    PlayStep(*tutorial);
    return Status::Running;
}

}  // namespace app
