#include "platform/xtest/XTestInput.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cmath>

namespace engine {

struct XTestInput::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;
    const Input* input = nullptr;

    ~Impl() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

namespace {

// Xlib reports a bad window id to its error handler, whose default ends the process; while
// the window is looked up, a handler that only takes note stands in for it.
bool windowMissing = false;
int NoteMissingWindow(Display*, XErrorEvent*) {
    windowMissing = true;
    return 0;
}

// The key's symbol on a US layout, the layout the engine's keys are named by; 0 for none.
KeySym SymbolOf(Key key) {
    const int k = static_cast<int>(key);
    if (key >= Key::A && key <= Key::Z) return XK_a + (k - static_cast<int>(Key::A));
    if (key >= Key::Digit0 && key <= Key::Digit9) {
        return XK_0 + (k - static_cast<int>(Key::Digit0));
    }
    if (key >= Key::F1 && key <= Key::F12) return XK_F1 + (k - static_cast<int>(Key::F1));
    switch (key) {
        case Key::Space:
            return XK_space;
        case Key::Enter:
            return XK_Return;
        case Key::Escape:
            return XK_Escape;
        case Key::Tab:
            return XK_Tab;
        case Key::Backspace:
            return XK_BackSpace;
        case Key::LeftShift:
            return XK_Shift_L;
        case Key::RightShift:
            return XK_Shift_R;
        case Key::LeftCtrl:
            return XK_Control_L;
        case Key::RightCtrl:
            return XK_Control_R;
        case Key::LeftAlt:
            return XK_Alt_L;
        case Key::RightAlt:
            return XK_Alt_R;
        case Key::Up:
            return XK_Up;
        case Key::Down:
            return XK_Down;
        case Key::Left:
            return XK_Left;
        case Key::Right:
            return XK_Right;
        default:
            return 0;
    }
}

}  // namespace

XTestInput::XTestInput(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestInput::~XTestInput() {
    // A button or key left down would stay down on the display after the game is gone.
    if (buttonDown_) SetButton(false);
    for (int k = 0; k < kKeyCount; ++k) {
        if (keysDown_[static_cast<std::size_t>(k)]) SetKey(static_cast<Key>(k), false);
    }
}

std::unique_ptr<XTestInput> XTestInput::Open(std::uint64_t window, const Input& input,
                                             std::string& error) {
    if (window == 0) {
        error = "the game's window is not on an X display";
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(nullptr);
    if (impl->display == nullptr) {
        error = "cannot connect to the X display";
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(impl->display, &eventBase, &errorBase, &major, &minor) == False) {
        error = "the X display has no test extension (XTEST) to send pointer events with";
        return nullptr;
    }
    impl->window = static_cast<::Window>(window);
    windowMissing = false;
    XErrorHandler previous = XSetErrorHandler(NoteMissingWindow);
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(impl->display, impl->window, &attributes);
    XSync(impl->display, False);
    XSetErrorHandler(previous);
    if (found == 0 || windowMissing) {
        error = "the X display has no window " + std::to_string(window);
        return nullptr;
    }
    impl->root = attributes.root;
    impl->input = &input;
    return std::unique_ptr<XTestInput>(new XTestInput(std::move(impl)));
}

void XTestInput::MoveTo(Vector2 screenPosition) {
    // Input pixels from the bottom-left become whole window units from the top-left, then
    // the root window's coordinates, which is what the test extension moves the pointer in.
    const int height = impl_->input->screenHeight();
    const int x = static_cast<int>(std::lround(screenPosition.x));
    const int y = height - static_cast<int>(std::lround(screenPosition.y));
    int rootX = 0;
    int rootY = 0;
    ::Window child = 0;
    XTranslateCoordinates(impl_->display, impl_->window, impl_->root, x, y, &rootX, &rootY, &child);
    XTestFakeMotionEvent(impl_->display, -1, rootX, rootY, CurrentTime);
    expected_ = Vector2(static_cast<float>(x), static_cast<float>(height - y));
}

void XTestInput::SetButton(bool down) {
    XTestFakeButtonEvent(impl_->display, Button1, down ? True : False, CurrentTime);
    buttonDown_ = down;
}

void XTestInput::Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) {
    switch (phase) {
        case TouchPhase::Began:
            if (heldFinger_ == fingerId) return;  // already down, as the input service drops it
            if (heldFinger_) SetButton(false);
            MoveTo(screenPosition);
            SetButton(true);
            heldFinger_ = fingerId;
            break;
        case TouchPhase::Moved:
            if (heldFinger_ != fingerId) return;
            MoveTo(screenPosition);
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (heldFinger_ != fingerId) return;
            MoveTo(screenPosition);
            SetButton(false);
            heldFinger_.reset();
            break;
        default:  // no change of a finger (Xlib's headers define a macro named None)
            return;
    }
    // Waits until the server has taken the events, so that they reach the window's queue
    // before its next look at it.
    XSync(impl_->display, False);
}

void XTestInput::SetKey(Key key, bool down) {
    const KeySym symbol = SymbolOf(key);
    const KeyCode code = symbol != 0 ? XKeysymToKeycode(impl_->display, symbol) : 0;
    if (code == 0) return;
    XTestFakeKeyEvent(impl_->display, code, down ? True : False, CurrentTime);
    keysDown_[static_cast<std::size_t>(key)] = down;
    XSync(impl_->display, False);
}

bool XTestInput::Delivered() const {
    const Input& input = *impl_->input;
    if (input.mouseButton(MouseButton::Left).held != buttonDown_) return false;
    for (int k = 0; k < kKeyCount; ++k) {
        if (input.GetKey(static_cast<Key>(k)) != keysDown_[static_cast<std::size_t>(k)]) {
            return false;
        }
    }
    if (!expected_) return true;  // nothing moved yet
    const Vector2 at = input.mousePosition();
    return std::fabs(at.x - expected_->x) < 0.5f && std::fabs(at.y - expected_->y) < 0.5f;
}

}  // namespace engine
