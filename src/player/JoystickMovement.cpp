/*
 * Lets one finger at a time hold the stick. The input's finger events, subscribed while the
 * component is enabled, drive it: a press in the allowed area records the finger's id and moves
 * the stick, and the lift of that same id frees it and restores the position saved in Start.
 */
#include "player/JoystickMovement.h"

#include "platform/ui/RectTransform.h"

using namespace engine;

void JoystickMovement::Start() {
    startPos = joyStickObj->anchoredPosition;
}

void JoystickMovement::OnEnable() {
    Input* input = Input::Current();
    if (input == nullptr) return;
    downToken_ = input->SubscribeFingerDown([this](const Touch& t) { HandleFingerDown(t); });
    upToken_ = input->SubscribeFingerUp([this](const Touch& t) { HandleLoseFinger(t); });
}

void JoystickMovement::OnDisable() {
    Input* input = Input::Current();
    if (input == nullptr) return;
    input->Unsubscribe(downToken_);
    input->Unsubscribe(upToken_);
    downToken_ = upToken_ = 0;
}

void JoystickMovement::HandleFingerDown(const Touch& touchedFinger) {
    if (MovementFinger) return;
    const Input& input = *Input::Current();
    // The left third (integer pixels), lower two thirds of the screen.
    const float maxX = static_cast<float>(input.screenWidth() / 3);
    // Dividing by 1.5 leaves two thirds: on a 1920 by 1080 screen, x up to 640 and y below 720 are
    // accepted.
    const float maxY = static_cast<float>(input.screenHeight()) / 1.5f;
    const Vector2 p = touchedFinger.screenPosition;
    if (p.x > maxX || p.y >= maxY) return;

    MovementFinger = touchedFinger.fingerId;
    joyStickObj->sizeDelta = JoystickSize;
    // The stick's centre goes under the thumb (its parent spans the screen from the corner).
    joyStickObj->SetScreenPivot(p);
}

void JoystickMovement::HandleLoseFinger(const Touch& lostFinger) {
    // Other fingers lift too, such as one that turns the view; they must not release the stick.
    if (!MovementFinger || *MovementFinger != lostFinger.fingerId) return;
    MovementFinger.reset();
    joyStickObj->anchoredPosition = startPos;
}
