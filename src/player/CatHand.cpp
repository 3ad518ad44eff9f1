#include "player/CatHand.h"

#include <optional>

#include "mischief/BreakListener.h"
#include "mischief/GrannyHitHandler.h"
#include "mischief/MischiefBreakable.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/core/Slots.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Selectable.h"
#include "player/PlayerManager.h"
#include "player/SoundSetting.h"
#include "story/StoryBreakable.h"
#include "story/TaskManager.h"

using namespace engine;

namespace {

bool Carries(const RaycastHit& hit, const std::string& tag) {
    return hit.collider != nullptr && hit.collider->CompareTag(tag);
}

SceneObject& ObjectOf(const RaycastHit& hit) {
    return hit.collider->sceneObject();
}

const std::string& ActiveSceneName() {
    return Scenes().GetActiveScene().name();
}

bool InStoryScene() {
    return ActiveSceneName() == "StoryModeScene";
}

// The story errand buttons: all hidden, then the one of the trigger in view, if its errand
// is due.
void OfferErrandButton(const std::optional<RaycastHit>& hit) {
    if (!InStoryScene() || !TaskManager::Instance) return;
    TaskManager& errands = *TaskManager::Instance;
    errands.HideAllButtons();
    if (!hit) return;
    if (Carries(*hit, "ToddlerBedTrigger")) {
        errands.ShowBedButton();
    } else if (Carries(*hit, "KitchenTrigger")) {
        errands.ShowKitchenButton();
    } else if (Carries(*hit, "BabyRoomTrigger")) {
        errands.ShowBabyRoomButton();
    }
}

void SetLayerOfTree(Transform& root, int layer) {
    root.sceneObject().SetLayer(layer);
    for (Transform* child : root.children()) SetLayerOfTree(*child, layer);
}

}  // namespace

void CatHand::Awake() {
    PublishLatest(Instance, *this);
}

void CatHand::Start() {
    playerCamera = Camera::main();
    if (pickupButton) SetButton(&pickupButton->sceneObject(), false);
    SetButton(doorButton.get(), false);
    if (pickupButton) pickupButton->onClick.AddListener([this] { PickupObject(); }, "PickupObject");
    if (tearButton) tearButton->onClick.AddListener([this] { TearObject(); }, "TearObject");
}

void CatHand::Update() {
    CheckForInteractable();
    if (heldObject) Carry();
}

Vector2 CatHand::ScreenSize() const {
    const Input* in = Input::Current();
    return in != nullptr ? Vector2(in->screenWidth(), in->screenHeight()) : Vector2(1280, 720);
}

bool CatHand::CentreRay(Vector3& origin, Vector3& direction) const {
    if (!playerCamera) return false;
    const Input* in = Input::Current();
    const int w = in != nullptr ? in->screenWidth() : 1280;
    const int h = in != nullptr ? in->screenHeight() : 720;
    const Ray ray = playerCamera->ScreenPointToRay(
        {static_cast<float>(w / 2), static_cast<float>(h / 2)}, ScreenSize());
    origin = ray.origin;
    direction = ray.direction;
    return true;
}

void CatHand::SetButton(SceneObject* button, bool shown) {
    if (button != nullptr) button->SetActive(shown);
}

void CatHand::SetHeldAimable(bool aimable) {
    if (!heldObject) return;
    if (!aimable) heldLayer_ = heldObject->layer();
    const int layer = aimable ? heldLayer_ : kIgnoreRaycastLayer;
    SetLayerOfTree(heldObject->transform(), layer);
}

bool CatHand::ActsOn(const RaycastHit& hit) const {
    return Carries(hit, interactableTag) || Carries(hit, destroyTag) || Carries(hit, tearTag) ||
           Carries(hit, "Door");
}

std::optional<RaycastHit> CatHand::Aim(float range) const {
    Vector3 origin;
    Vector3 direction;
    if (!CentreRay(origin, direction)) return std::nullopt;
    // What the thin centre ray meets comes first when the hand can act on it: the sphere alone
    // would meet a table's top before a plate lying flat on it. Everything the hand acts on is
    // solid, so the aim looks past trigger volumes (a cushion inside a bed's errand volume can
    // still be torn); what the hand holds is on the ignore-raycast layer meanwhile.
    const auto ray =
        Physics::Raycast(origin, direction, range, kDefaultRaycastLayers, QueryTriggers::Ignore);
    if (ray && ActsOn(*ray)) return ray;
    // A near miss still reaches: a sphere of radius 0.2 along the same ray, so a plate seen
    // edge on can be taken.
    const auto sphere = Physics::SphereCast(origin, 0.2f, direction, range, kDefaultRaycastLayers,
                                            QueryTriggers::Ignore);
    if (sphere && ActsOn(*sphere)) return sphere;
    return ray;
}

float CatHand::TearRange() const {
    return pickupRange / 1.5f;
}

void CatHand::CheckForInteractable() {
    Vector3 origin;
    Vector3 direction;
    if (!CentreRay(origin, direction)) return;
    SceneObject* pickup = pickupButton ? &pickupButton->sceneObject() : nullptr;
    SceneObject* tear = tearButton ? &tearButton->sceneObject() : nullptr;

    // The errand places of the story scene are trigger volumes: a sphere of radius 0.2 along
    // the centre ray finds them, and their buttons work from anywhere once shown.
    OfferErrandButton(InStoryScene() ? Physics::SphereCast(origin, 0.2f, direction, pickupRange)
                                     : std::nullopt);

    // The context buttons ask exactly what their press will do, so a shown button always
    // works: the same aim and the same reach as the press.
    const auto hit = Aim(pickupRange);
    const bool pickable = hit && (Carries(*hit, interactableTag) || Carries(*hit, destroyTag));
    SetButton(pickup, pickable && !heldObject);
    const bool door = hit && Carries(*hit, "Door");
    if (door) currentDoor = Ref<SceneObject>(&ObjectOf(*hit));
    SetButton(doorButton.get(), door);
    SetButton(tear, hit && hit->distance <= TearRange() && Carries(*hit, tearTag));
}

bool CatHand::CanUseAim() const {
    const auto shown = [](const SceneObject* button) {
        return button != nullptr && button->activeSelf();
    };
    return shown(pickupButton ? &pickupButton->sceneObject() : nullptr) ||
           shown(doorButton.get()) || shown(tearButton ? &tearButton->sceneObject() : nullptr);
}

void CatHand::Carry() {
    const float factor = Clamp01(Time::deltaTime() * 10.0f);
    Transform& held = heldObject->transform();
    if (playerCamera)
        held.SetRotation(Slerp(held.rotation(), playerCamera->transform().rotation(), factor));
    if (holdPosition) held.SetPosition(Lerp(held.position(), holdPosition->position(), factor));
}

void CatHand::PickupObject() {
    const auto hit = Aim(pickupRange);
    if (!hit || !(Carries(*hit, interactableTag) || Carries(*hit, destroyTag))) return;

    // Into the hand.
    SceneObject& object = ObjectOf(*hit);
    heldObject = Ref<SceneObject>(&object);
    if (auto* body = object.GetComponent<Rigidbody>()) {
        body->isKinematic = true;
        body->SetVelocity(Vector3(0.0f));
        body->SetAngularVelocity(Vector3(0.0f));
    }
    if (holdPosition) {
        object.transform().SetPositionAndRotation(holdPosition->position(),
                                                  holdPosition->rotation());
    }
    // A breakable in the hand cannot break.
    if (object.CompareTag(destroyTag)) {
        if (auto* breaking = object.GetComponent<StoryBreakable>()) Destroy(*breaking);
    }
    // Picking up the toddler opens the first story errand.
    if (object.name() == "Toddler") {
        if (auto* errands = FindObjectOfType<TaskManager>()) errands->OnToddlerPicked();
    }
    // The hand is full.
    SetHeldAimable(false);
    isHolding = true;
    if (pickupButton) SetButton(&pickupButton->sceneObject(), false);
}

void CatHand::ThrowObject() {
    if (!heldObject || !playerCamera) return;
    // The pointer (for a tap, the tapped point).
    const Input* in = Input::Current();
    Vector2 pointer = ScreenSize() * 0.5f;
    if (in != nullptr) {
        if (auto touch = in->primaryTouch()) {
            pointer = touch->screenPosition;
        } else if (!in->touches().empty()) {
            pointer = in->touches().back().screenPosition;
        } else if (in->controlScheme() == ControlScheme::KeyboardMouse && !in->pointerCaptured()) {
            pointer = in->mousePosition();  // a held pointer aims through the middle
        }
    }
    ThrowObjectAt(pointer);
}

void CatHand::ThrowObjectAt(Vector2 pointer) {
    // Nothing held.
    if (!heldObject || !playerCamera) return;
    SceneObject& object = *heldObject;

    const Ray ray = playerCamera->ScreenPointToRay(pointer, ScreenSize());

    // The target: where the ray meets the level plane at the camera's height, else 10 m out.
    const Vector3 planePoint = playerCamera->transform().position() + kForward;
    Vector3 target = ray.GetPoint(10.0f);
    const float denominator = glm::dot(ray.direction, kUp);
    if (!Approximately(denominator, 0.0f)) {
        const float distance = glm::dot(planePoint - ray.origin, kUp) / denominator;
        if (distance > 0.0f) target = ray.GetPoint(distance);
    }

    // Out of the hand with an impulse, never less than 0.3 x 15 upwards.
    const Vector3 toTarget = target - object.transform().position();
    const Vector3 direction =
        Magnitude(toTarget) > 1e-5f ? toTarget / Magnitude(toTarget) : Vector3(0.0f);
    object.transform().SetParent(nullptr, true);
    if (auto* body = object.GetComponent<Rigidbody>()) {
        body->isKinematic = false;
        body->useGravity = true;
        body->constraints = RigidbodyConstraints::None;
        body->AddForce(
            {direction.x * 15.0f, std::max(direction.y, 0.3f) * 15.0f, direction.z * 15.0f},
            ForceMode::Impulse);
    }

    // Breakables get the breaking behaviour of the mode they are thrown in.
    if (object.CompareTag(destroyTag)) {
        const std::string& scene = ActiveSceneName();
        if (scene == "StoryModeScene") {
            if (object.GetComponent<StoryBreakable>() == nullptr) {
                object.AddComponent<StoryBreakable>();
            }
        } else if (scene == "MischiefMode" || scene == "Tutorial") {
            // The tutorial's pot breaks as mischief's do: its throw step is about that.
            if (object.GetComponent<MischiefBreakable>() == nullptr) {
                object.AddComponent<MischiefBreakable>();
            }
        } else {
            Log::Warning("No matching DestroyOnGround script found for this scene!");
        }
    }

    // Whatever is thrown can hit Granny.
    if (object.GetComponent<GrannyHitHandler>() == nullptr) object.AddComponent<GrannyHitHandler>();

    // The hand is empty again.
    SetHeldAimable(true);
    isHolding = false;
    heldObject.Reset();
    if (pickupButton) SetButton(&pickupButton->sceneObject(), false);
}

void CatHand::LetGo() {
    isHolding = false;
    heldObject.Reset();
}

void CatHand::TearObject() {
    // The press's own sound.
    if (SoundSettingOn() && tearBtnSound) PlayClipAtPoint(tearBtnSound, transform().position());
    // A short scratch of the paw.
    ++scratches_;
    if (PlayerManager::instance && PlayerManager::instance->anim) {
        PlayerManager::instance->anim->SetBool("Scratch", true);
    }
    Invoke(&CatHand::StopScratching, 0.05f);

    // The tear reaches two thirds of the pick-up range.
    const auto hit = Aim(TearRange());
    if (hit && Carries(*hit, tearTag)) Tear(ObjectOf(*hit));
}

void CatHand::Tear(SceneObject& target) {
    const Vector3 where = target.transform().position();
    // The effect.
    if (TearEffect) {
        Instantiate(TearEffect, where, kIdentity);
    } else {
        Log::Warning("Tear effect prefab is missing!");
    }
    // The sound.
    if (!tearSound) {
        Log::Warning("Tear sound clip is missing!");
    } else if (SoundSettingOn()) {
        PlayClipAtPoint(tearSound, where);
    }
    // The torn cushion.
    if (tornCushion) {
        tornCushion->transform().SetPosition(transform().position());
        tornCushion->SetActive(true);
    }
    // By scene: in mischief mode Granny comes to the cat.
    const std::string& scene = ActiveSceneName();
    if (scene == "MischiefMode") {
        if (MischiefGameplay::instance && MischiefGameplay::instance->Granny) {
            MischiefGameplay::instance->Granny->StartFollowingCat(transform().position());
        }
    } else if (scene != "StoryModeScene") {
        Log::Warning("No matching GameplayManager found for this scene!");
    }
    // The break listener completes the task and removes the object.
    if (auto* listener = target.GetComponent<BreakListener>()) listener->DestroyThis();
}

void CatHand::StopScratching() {
    if (PlayerManager::instance && PlayerManager::instance->anim) {
        PlayerManager::instance->anim->SetBool("Scratch", false);
    }
}
