#pragma once
// XTestInput: a scripted player's finger played as the mouse of an X display, and its key
// presses as the display's keyboard, through the server's test extension. They travel like
// a person's: the X server sends them to the game's window (keys to the window under the
// pointer, which the finger's touches keep inside the window), SDL reads them from the
// window's queue, and the window layer feeds them to the input service, where touch
// emulation makes the mouse a finger (the window must be opened with it). One pointer carries
// one finger at a time: a finger that goes down lifts the one that was down.
//
// Positions are the input service's pixels, origin bottom-left; the window's drawable is
// taken to have one pixel per screen unit, as X11 windows do.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/input/ScriptedInput.h"

namespace engine {

class XTestInput final : public ScriptedInput {
public:
    // Connects to the display in $DISPLAY and aims at the window with the X id `window`,
    // whose events feed `input`. Null with `error` set (one line) when there is no display,
    // the server has no test extension, or there is no such window.
    static std::unique_ptr<XTestInput> Open(std::uint64_t window, const Input& input,
                                            std::string& error);
    ~XTestInput() override;
    XTestInput(const XTestInput&) = delete;
    XTestInput& operator=(const XTestInput&) = delete;

    void Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) override;
    // A key the display's keyboard has no key for is not sent.
    void SetKey(Key key, bool down) override;
    // True once the input service shows the pointer where it was last sent, its left button
    // and every key as they were last left.
    bool Delivered() const override;

private:
    struct Impl;
    explicit XTestInput(std::unique_ptr<Impl> impl);
    void MoveTo(Vector2 screenPosition);
    void SetButton(bool down);

    std::unique_ptr<Impl> impl_;
    std::optional<int> heldFinger_;
    bool buttonDown_ = false;
    std::optional<Vector2> expected_;  // where the input service will see the pointer
    std::array<bool, kKeyCount> keysDown_{};
};

}  // namespace engine
