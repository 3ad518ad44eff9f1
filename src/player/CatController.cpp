#include "player/CatController.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Slots.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/OnScreenStick.h"
#include "player/CatHand.h"
#include "player/PlayerManager.h"
#include "player/SoundSetting.h"
#include "settings/LookSpeedSlider.h"

using namespace engine;

void CatController::Awake() {
    PublishLatest(instance, *this);
    FirstPersonController::Awake();
    if (Input* input = Input::Current()) input->EnableFingerTracking();
}

void CatController::Update() {
    // The stick drives the walk; on the desktop the move keys and the gamepad do too.
    Vector2 input = moveStick ? moveStick->value() : Vector2(0.0f);
    if (const Input* in = Input::Current()) {
        const Vector2 keys{(in->GetKey(Key::D) || in->GetKey(Key::Right) ? 1.0f : 0.0f) -
                               (in->GetKey(Key::A) || in->GetKey(Key::Left) ? 1.0f : 0.0f),
                           (in->GetKey(Key::W) || in->GetKey(Key::Up) ? 1.0f : 0.0f) -
                               (in->GetKey(Key::S) || in->GetKey(Key::Down) ? 1.0f : 0.0f)};
        if (keys != Vector2(0.0f)) input = keys;
        if (in->gamepadConnected() &&
            SqrMagnitude(Vector3(in->gamepadStick(GamepadStick::Left), 0)) > 0.04f) {
            input = in->gamepadStick(GamepadStick::Left);
        }
        sprint = in->GetKey(Key::LeftShift) || in->GetKey(Key::RightShift);
        // A jump pressed while time stands still is no jump; its release still lets go.
        const bool running = Time::timeScale() != 0.0f;
        if (running && (in->GetKeyDown(Key::Space) ||
                        in->gamepadButton(GamepadButton::South).pressedThisFrame)) {
            OnJumpButton(true);
        } else if (in->GetKeyUp(Key::Space) ||
                   in->gamepadButton(GamepadButton::South).releasedThisFrame) {
            OnJumpButton(false);
        }
    }
    move = ClampMagnitude(input, 1.0f);
    FirstPersonController::Update();
}

void CatController::LateUpdate() {
    // While time stands still (a pause, a panel that holds the game) the view holds too.
    if (Time::timeScale() == 0.0f) return;
    LookStep();
    DesktopLook();
}

void CatController::LookStep() {
    // Only while the look area holds a finger.
    if (!isLookingAround) return;
    const Input* in = Input::Current();
    if (in == nullptr) return;

    // The frame's touches (a touch that lifted reads Ended on its last frame). With none,
    // looking stops until the look area is pressed again.
    Vector2 delta{0.0f};
    const std::vector<Touch>& touches = in->touches();
    if (touches.empty()) {
        isLookingAround = false;
        return;
    }

    // The look touch: the first on the right half, checking all but the last; else the last.
    const Touch* chosen = &touches.back();
    for (std::size_t i = 0; i + 1 < touches.size(); ++i) {
        if (touches[i].screenPosition.x >= static_cast<float>(in->screenWidth()) / 2.0f) {
            chosen = &touches[i];
            break;
        }
    }

    // By its phase.
    switch (chosen->phase) {
        case TouchPhase::Began:
            moved = false;
            break;
        case TouchPhase::Moved:
            delta = chosen->delta;
            moved = true;
            break;
        case TouchPhase::Ended:
            // A tap throws through the point the tapping finger left.
            if (pThrow && pThrow->isHolding && !moved)
                pThrow->ThrowObjectAt(chosen->screenPosition);
            isLookingAround = false;
            break;
        default:
            break;
    }

    // Turn the view; the engine controller clamps the pitch and turns the body.
    if (glm::dot(delta, delta) < 0.01f) return;
    const float perPixel = in->controlScheme() == ControlScheme::KeyboardMouse
                               ? kMouseDegreesPerPixel
                               : kTouchDegreesPerPixel;
    look = delta;
    CameraRotation(perPixel * StoredLookSensitivity());
    look = Vector2(0.0f);
}

float CatController::DegreesPerPixel(ControlScheme scheme) const {
    const float perPixel =
        scheme == ControlScheme::KeyboardMouse ? kMouseDegreesPerPixel : kTouchDegreesPerPixel;
    return perPixel * RotationSpeed * StoredLookSensitivity();
}

void CatController::DesktopLook() {
    const Input* in = Input::Current();
    if (in == nullptr || isLookingAround) return;
    Vector2 delta{0.0f};
    float factor = 1.0f;
    if (in->controlScheme() == ControlScheme::KeyboardMouse) {
        // A left click on the view (not on a button) throws what the cat holds.
        if (in->mouseButton(MouseButton::Left).pressedThisFrame && pThrow && pThrow->isHolding) {
            const EventSystem* events = EventSystem::Current();
            SceneObject* pressed =
                events != nullptr ? events->PressedObject(EventSystem::kMousePointerId) : nullptr;
            if (pressed == nullptr || pressed == lookArea.get()) pThrow->ThrowObject();
        }
    }
    if (in->controlScheme() == ControlScheme::KeyboardMouse &&
        (in->mouseButton(MouseButton::Right).held || in->pointerCaptured())) {
        delta = in->mouseDelta() * kMouseDegreesPerPixel;
    } else if (in->gamepadConnected()) {
        // A held stick turns at a rate, so the frame's share is its duration.
        delta = in->gamepadStick(GamepadStick::Right) * kStickDegreesPerSecond;
        factor = Time::deltaTime();
    }
    if (glm::dot(delta, delta) < 0.01f) return;
    look = delta;
    CameraRotation(factor * StoredLookSensitivity());
    look = Vector2(0.0f);
}

void CatController::OnJumpButton(bool pressed) {
    jump = pressed;
    if (PlayerManager::instance && PlayerManager::instance->anim) {
        PlayerManager::instance->anim->SetBool("Jump", pressed);
    }
    if (!pressed) return;
    CatHand* hand = CatHand::Instance.get();
    if (hand != nullptr && hand->JumpSound && SoundSettingOn() && hand->audioSource) {
        hand->audioSource->PlayOneShot(hand->JumpSound);
    }
}
