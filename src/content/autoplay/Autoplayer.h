#pragma once
// A scripted player for headless runs and tests. It plays the cat through the input a person
// gives: the move keys, drags on the look area, taps on the on-screen buttons and taps on the
// screen. It walks along navigation-mesh paths, turns the view onto what it wants to reach
// and presses what the game offers there.
//
// Its routines run in the routine phase (6); the events they inject apply in the input phase
// (2) of the next frame, so every step waits at least one frame for its effect. Each routine
// leaves `ok()` true when it reached its goal within its time limit (game seconds).

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Routine.h"
#include "platform/input/Input.h"

class CatController;
namespace engine {
class SceneObject;
}

namespace content::autoplay {

class Autoplayer : public engine::Behaviour {
public:
    // True when the last routine reached its goal.
    bool ok() const { return ok_; }

    // Walks to the walkable point nearest `goal` until the cat's feet are within `within`
    // metres of it (measured flat).
    engine::Routine WalkTo(engine::Vector3 goal, float within, float seconds);
    // Turns the view until `point` sits at its centre (yaw and pitch within `tolerance`
    // degrees), with drags on the look area.
    engine::Routine LookAt(engine::Vector3 point, float seconds, float tolerance = 1.0f);
    // Turns the view to a pitch (degrees, positive looks down) keeping the heading.
    engine::Routine PitchTo(float pitch, float seconds);
    // A finger down at `screenPoint` (pixels, origin bottom-left) and up a frame later.
    engine::Routine Tap(engine::Vector2 screenPoint);
    // Waits until `button` is shown, then taps the centre of its rectangle.
    engine::Routine PressButton(engine::SceneObject& button, float seconds);
    // A tap on a free part of the look area near the centre of the screen.
    engine::Routine TapLookArea();
    // A key held for one frame.
    engine::Routine PressKey(engine::Key key);
    // Lifts the look finger (after a move, so that the lift is no tap).
    engine::Routine LiftLook();

    // The object of that name in the active scene, or null.
    static engine::SceneObject* FindObject(const std::string& name);
    // Heading of the cat's body in degrees (0 faces +z, 90 faces +x).
    static float Heading();
    // Flat distance between two points.
    static float FlatDistance(engine::Vector3 a, engine::Vector3 b);

    void OnDisable() override;

protected:
    // The clock the routines' time limits count: game time, so that a scripted run's budget
    // stands still with the game. A player that must get on while the game is paused counts
    // unscaled time instead.
    virtual float Now() const;
    // The topmost control under a screen point belongs to `object` (or its children).
    static bool OnTop(engine::Vector2 point, const engine::SceneObject& object);
    // Mends a planned path (start, turns, end) for what the navigation mesh does not know.
    virtual void Reroute(std::vector<engine::Vector3>& /*corners*/) const {}
    // One frame's drag on the look area turning the view by about `yaw` and `pitch` degrees.
    void Drag(float yaw, float pitch);
    void SetKey(engine::Key key, bool down);
    static CatController* Cat();

    bool ok_ = false;

private:
    // A point of the look area no other control covers, near `preferred`.
    bool FreeLookPoint(engine::Vector2 preferred, engine::Vector2& out) const;

    static constexpr int kLookFinger = 7;
    static constexpr int kTapFinger = 8;
    bool lookDown_ = false;
    bool lookMoved_ = false;
    bool lookAtEdge_ = false;
    engine::Vector2 lookAt_{0.0f};
    bool walkKeyDown_ = false;
};

}  // namespace content::autoplay
