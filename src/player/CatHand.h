#pragma once
// The cat's hand. Every frame it aims along the centre of the view and offers the context
// buttons (pick up, door, tear); it carries a picked-up object in front of the camera,
// throws it towards a tapped point, and tears fabric. The same behaviour serves both house
// scenes and tells them apart by the active scene's name.

#include <optional>
#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"

namespace engine {
class AudioSource;
class Button;
class Camera;
class Transform;
}  // namespace engine

class CatHand : public engine::Behaviour {
public:
    float pickupRange = 3.0f;                     // reach of aiming and picking up, metres
    engine::Ref<engine::Transform> holdPosition;  // where a held object is carried
    engine::Ref<engine::Button> pickupButton;
    engine::Ref<engine::SceneObject> doorButton;
    std::string tearTag = "Tear";
    std::string interactableTag = "Interactable";
    std::string destroyTag = "Destroy";
    engine::Ref<engine::Button> tearButton;
    engine::AudioClipRef tearSound;                // played where an object is torn
    engine::AudioClipRef tearBtnSound;             // played at the cat on every tear press
    engine::AudioClipRef JumpSound;                // played by the jump button
    engine::Ref<engine::SceneObject> tornCushion;  // shown after a tear (may be absent)
    engine::Ref<engine::AudioSource> audioSource;  // plays the jump sound
    engine::Prefab TearEffect;                     // spawned where an object is torn (may be empty)
    engine::Ref<engine::SceneObject> heldObject;
    engine::Ref<engine::Camera> playerCamera;      // the main camera, taken at the first run
    engine::Ref<engine::SceneObject> currentDoor;  // the last door aimed at
    static inline engine::Ref<CatHand> Instance;   // the latest created wins
    bool isHolding = false;

    void Awake() override;
    void Start() override;
    void Update() override;

    // True while a context button is shown: what the crosshair is on can be used.
    bool CanUseAim() const;
    // Tear presses so far, whether or not they reached anything (each is a scratch of the paw).
    int scratches() const { return scratches_; }

    void PickupObject();  // pick-up button
    void ThrowObject();   // towards the platform's pointer (a bound button, a mouse click)
    // Towards a point of the screen: the tap-to-throw passes the tapping finger's point, which
    // need not be the first finger on the screen (a thumb may be holding the stick).
    void ThrowObjectAt(engine::Vector2 screenPoint);
    void TearObject();  // tear button
    // Empties the hand of what it holds without throwing it (the toddler put into his bed).
    void LetGo();

private:
    void CheckForInteractable();
    // What a press reaches within `range`: the first solid thing on the centre ray, or, when
    // that is nothing the hand acts on, the first thing it acts on that a thin sphere along the
    // ray meets. Showing a button and pressing it both ask this, so a shown button always works.
    std::optional<engine::RaycastHit> Aim(float range) const;
    float TearRange() const;                           // two thirds of pickupRange
    bool ActsOn(const engine::RaycastHit& hit) const;  // pick-up, door or tear
    void Carry();
    void StopScratching();
    void Tear(engine::SceneObject& target);
    engine::Vector2 ScreenSize() const;
    // The ray through the centre of the screen (whole pixels), through playerCamera.
    bool CentreRay(engine::Vector3& origin, engine::Vector3& direction) const;
    void SetButton(engine::SceneObject* button, bool shown);
    // The held object and its children are left out of the hand's aim while they are held.
    void SetHeldAimable(bool aimable);
    int heldLayer_ = 0;  // the held object's own layer, given back when it leaves the hand
    int scratches_ = 0;
};
