#include "platform/xtest/XTestFingers.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cmath>

namespace engine {

struct XTestFingers::Impl {
    Display* display = nullptr;
    ::Window window = 0;
    ::Window root = 0;
    const Input* input = nullptr;

    ~Impl() {
        if (display != nullptr) XCloseDisplay(display);
    }
};

namespace {

// Xlib reports a bad window id through its error handler, which would end the process; the
// check below asks the server first and keeps the default handler out of the way meanwhile.
bool windowMissing = false;
int NoteMissingWindow(Display*, XErrorEvent*) {
    windowMissing = true;
    return 0;
}

}  // namespace

XTestFingers::XTestFingers(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

XTestFingers::~XTestFingers() {
    // A button left down would stay down on the display after the game is gone.
    if (buttonDown_) SetButton(false);
}

std::unique_ptr<XTestFingers> XTestFingers::Open(std::uint64_t window, const Input& input,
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
    return std::unique_ptr<XTestFingers>(new XTestFingers(std::move(impl)));
}

void XTestFingers::MoveTo(Vector2 screenPosition) {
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

void XTestFingers::SetButton(bool down) {
    XTestFakeButtonEvent(impl_->display, Button1, down ? True : False, CurrentTime);
    buttonDown_ = down;
}

void XTestFingers::Touch(int fingerId, TouchPhase phase, Vector2 screenPosition) {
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

bool XTestFingers::Delivered() const {
    const Input& input = *impl_->input;
    if (input.mouseButton(MouseButton::Left).held != buttonDown_) return false;
    if (!expected_) return true;  // nothing moved yet
    const Vector2 at = input.mousePosition();
    return std::fabs(at.x - expected_->x) < 0.5f && std::fabs(at.y - expected_->y) < 0.5f;
}

}  // namespace engine
