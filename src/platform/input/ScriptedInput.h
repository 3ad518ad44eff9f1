#pragma once
// ScriptedInput: where a scripted player's fingers and key presses go. InjectedInput hands
// them straight to the input service, as headless runs do; a window on a display can carry
// them instead as a person's pointer and keyboard would (platform/xtest/XTestInput.h), so
// that they come back through the display server and the window's own event queue.

#include "platform/core/Math.h"
#include "platform/input/Input.h"

namespace engine {

class ScriptedInput {
public:
    virtual ~ScriptedInput() = default;

    // Began, Moved or Ended for `fingerId`, in the input service's pixels (origin
    // bottom-left). Called between frames, like the window layer's own events.
    virtual void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) = 0;
    virtual void SetKey(Key key, bool down) = 0;
    // False while the game has not yet taken in what was sent: the player waits before it
    // reads the game again, so it never acts twice on a view that is one step behind.
    virtual bool Delivered() const = 0;
};

class InjectedInput final : public ScriptedInput {
public:
    explicit InjectedInput(Input& input) : input_(input) {}

    void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) override {
        input_.InjectTouch(fingerId, phase, screenPosition);
    }
    void SetKey(Key key, bool down) override { input_.InjectKey(key, down); }
    // Injected events are applied at the next input phase, before anything reads them.
    bool Delivered() const override { return true; }

private:
    Input& input_;
};

}  // namespace engine
