#pragma once
// ScriptedFingers: where a scripted player's fingers go. InjectedFingers hands them straight
// to the input service, as headless runs do; a window on a display can carry them instead as
// a person's pointer would (platform/xtest/XTestFingers.h), so that they come back through
// the display server and the window's own event queue.

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace engine {

class ScriptedFingers {
public:
    virtual ~ScriptedFingers() = default;

    // Began, Moved or Ended for `fingerId`, in the input service's pixels (origin
    // bottom-left). Called between frames, like the window layer's own events.
    virtual void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) = 0;
    // False while the game has not yet taken in what was sent: the player waits before it
    // reads the game again, so it never acts twice on a view that is one step behind.
    virtual bool Delivered() const = 0;
};

class InjectedFingers final : public ScriptedFingers {
public:
    explicit InjectedFingers(Input& input) : input_(input) {}

    void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) override {
        input_.InjectTouch(fingerId, phase, screenPosition);
    }
    // Injected events are applied at the next input phase, before anything reads them.
    bool Delivered() const override { return true; }

private:
    Input& input_;
};

}  // namespace engine
