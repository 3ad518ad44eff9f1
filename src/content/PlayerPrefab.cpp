/*
 * Assembles the playable cat and its touch controls, and returns references to the parts in a rig.
 * The cat object carries the capsule, the hand, the paws, the controller and the key bindings; the
 * eye hangs under it and holds the camera and the hold point. Input starts on the controls canvas:
 * the stick, look area and jump button feed the controller, while pick up, tear and door go to the
 * hand. Parts are made before whatever points at them, so the hand follows the buttons, the
 * controller follows the hand and stick, and the bindings come last.
 */
#include "content/PlayerPrefab.h"

#include "content/BreakEffects.h"

#include "content/UiKit.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/audio/AudioSource.h"
#include "platform/character/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/ModelRenderer.h"
#include "platform/ui/OnScreenStick.h"
#include "player/CatController.h"
#include "player/CatEye.h"
#include "player/CatHand.h"
#include "player/CatPaws.h"
#include "player/ContextKeys.h"
#include "player/Crosshair.h"
#include "player/JoystickMovement.h"
#include "player/LegsMovement.h"
#include "player/PlayerManager.h"

using namespace engine;

namespace content {

namespace {

constexpr float kEyeHeight =
    0.9f;  // metres: up on its toes, so the aim clears table and sofa edges

}  // namespace

PlayerRig BuildPlayer(Scene& scene, const Pose& start) {
    PlayerRig rig;
    // Without a running audio system the clip stays null and the cat is still built; the tear
    // sounds further down are guarded the same way.
    const AudioClipRef jumpSound = AudioSystem::Current() != nullptr
                                       ? AudioSystem::Current()->sounds().Get(SoundNames::kJump)
                                       : nullptr;

    // The body.
    SceneObject& cat = scene.CreateObject("Cat");
    cat.SetTag("Player");
    // The hand's aim starts inside the cat: its own body must not catch the casts.
    cat.SetLayer(kIgnoreRaycastLayer);
    // The body takes the yaw alone. Pitch belongs to the eye, so the capsule stays upright
    // whatever the player looks at.
    cat.transform().SetPositionAndRotation(start.position, Euler(0.0f, start.yaw, 0.0f));
    // This reference is handed to the paws much later, after more components have joined the cat,
    // so adding a component must not move the earlier ones.
    auto& capsule = cat.AddComponent<CharacterController>();
    capsule.radius = 0.22f;
    capsule.height = 0.5f;
    // Half the height is 0.25, so the capsule spans 0.02 to 0.52 above the cat's origin. The eye
    // at 0.9 sits 0.38 above its top, which means the view can be higher than what the body
    // collides with.
    capsule.center = {0.0f, 0.27f, 0.0f};
    capsule.stepOffset = 0.2f;
    capsule.skinWidth = 0.03f;
    auto& animator = cat.AddComponent<Animator>();
    animator.AddBool("Run");
    animator.AddBool("Jump");
    animator.AddBool("Scratch");
    cat.AddComponent<PlayerManager>();
    auto& source = cat.AddComponent<AudioSource>();
    rig.cat = &cat;

    // The eye: the camera target holding the pitch, and the hand's hold position.
    SceneObject& eye = scene.CreateObject("Main Camera", &cat.transform());
    eye.SetTag("MainCamera");
    eye.transform().SetLocalPosition({0.0f, kEyeHeight, 0.0f});
    eye.AddComponent<Camera>().fieldOfView = 70.0f;
    eye.AddComponent<CatEye>();
    SceneObject& hold = scene.CreateObject("Hold Position", &eye.transform());
    // As a child of the eye this point turns with the pitch, so it keeps its place in the view.
    // With a level view it is 0.9 - 0.12 = 0.78 above the cat's origin.
    hold.transform().SetLocalPosition({0.12f, -0.12f, 0.55f});
    rig.eye = &eye;

    // The on-screen controls.
    SceneObject& canvas = ui::MakeCanvas(scene, "Controls", 5);
    rig.controls = &canvas;
    SceneObject& look = scene.CreateObject("Look Area", &canvas.transform());
    auto& lookRect = look.AddComponent<RectTransform>();
    lookRect.anchorMin = {0.5f, 0.0f};
    lookRect.anchorMax = {1.0f, 1.0f};
    // With no extra size the rectangle is exactly what the anchors span: the right half of the
    // canvas at full height.
    lookRect.sizeDelta = {0.0f, 0.0f};
    // Fully transparent, yet still an image, so the area has something for the pointer to hit.
    look.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    auto& lookTrigger = look.AddComponent<EventTrigger>();
    rig.lookArea = &look;

    SceneObject& stickZone = scene.CreateObject("Stick Zone", &canvas.transform());
    auto& zoneRect = stickZone.AddComponent<RectTransform>();
    zoneRect.anchorMin = {0.0f, 0.0f};
    // The zone covers the left 34% of the width and the lower 66% of the height, so it ends short
    // of the look area, which begins at 50%.
    zoneRect.anchorMax = {0.34f, 0.66f};
    zoneRect.sizeDelta = {0.0f, 0.0f};
    stickZone.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 0.0f};
    // Anchored to the zone's lower left corner, with its centre 250 to the right and 250 up.
    Image& base = ui::MakeImage(scene, stickZone, "Stick", {1.0f, 1.0f, 1.0f, 0.25f}, Vector2(0.0f),
                                Vector2(220.0f, 220.0f), Vector2(250.0f, 250.0f));
    Image& knob = ui::MakeImage(scene, base.sceneObject(), "Knob", {1.0f, 1.0f, 1.0f, 0.6f},
                                Vector2(0.5f), Vector2(100.0f, 100.0f));
    knob.raycastTarget = false;
    // Neither picture takes touches, so a press on the stick reaches the zone behind it, where the
    // stick component sits.
    base.raycastTarget = false;
    auto& stick = stickZone.AddComponent<OnScreenStick>();
    stick.floating = true;
    stick.movementRange = 80.0f;
    stick.background = base.GetComponent<RectTransform>();
    stick.knob = knob.GetComponent<RectTransform>();
    rig.stick = &stick;
    auto& mover = stickZone.AddComponent<JoystickMovement>();
    mover.joyStickObj = base.GetComponent<RectTransform>();
    mover.knob = &knob;
    auto& legs = cat.AddComponent<LegsMovement>();
    // The same knob now serves three components: the stick and the legs hold its rectangle, and
    // the mover holds its image.
    legs.knob = knob.GetComponent<RectTransform>();

    // The crosshair, where the hand aims; it lights up while something there can be used.
    Image& ring = ui::MakeImage(scene, canvas, "Crosshair Ring", {0.0f, 0.0f, 0.0f, 0.45f},
                                Vector2(0.5f), Vector2(18.0f));
    ring.sprite = "Circle";
    ring.raycastTarget = false;
    Image& dot = ui::MakeImage(scene, canvas, "Crosshair", ui::palette::White, Vector2(0.5f),
                               Vector2(12.0f));
    dot.sprite = "Circle";
    dot.raycastTarget = false;
    auto& crosshair = dot.sceneObject().AddComponent<Crosshair>();
    crosshair.dot = &dot;
    crosshair.ring = &ring;

    // The right thumb's controls, each in its own cell of the thumb grid. The jump button
    // follows the finger: held while pressed, released when it lifts.
    Image& jump = ui::MakeImage(scene, canvas, "Jump Button", ui::palette::Slate,
                                Vector2(1.0f, 0.0f), ui::kThumbCell);
    ui::PlaceInThumbSlot(jump.sceneObject(), ui::thumb::Jump);
    ui::MakeText(scene, jump.sceneObject(), "Caption", "Jump", 38, ui::palette::Cream,
                 Vector2(0.5f), ui::kThumbCell);
    ui::AddKeyBadge(scene, jump.sceneObject(), "Space");
    auto& jumpTrigger = jump.sceneObject().AddComponent<EventTrigger>();
    rig.jumpButton = &jump.sceneObject();
    rig.pickupButton = &ui::MakeThumbButton(scene, canvas, "Pick Up Button", "Pick up", "E",
                                            ui::palette::Mint, ui::thumb::PickUp);
    rig.tearButton = &ui::MakeThumbButton(scene, canvas, "Tear Button", "Tear", "R",
                                          ui::palette::Marmalade, ui::thumb::Tear);
    rig.doorButton = &ui::MakeThumbButton(scene, canvas, "Door Button", "Door", "F",
                                          ui::palette::Plum, ui::thumb::Door);

    // The hand and the controller.
    auto& hand = cat.AddComponent<CatHand>();
    // The hand keeps the transform itself, not a copy of the position, so it can follow the eye as
    // it turns.
    hand.holdPosition = &hold.transform();
    hand.pickupButton = rig.pickupButton;
    // The door button is passed as its scene object, unlike the other two, which are passed as
    // buttons.
    hand.doorButton = &rig.doorButton->sceneObject();
    hand.tearButton = rig.tearButton;
    hand.audioSource = &source;
    hand.JumpSound = jumpSound;
    if (AudioSystem::Current() != nullptr) {
        hand.tearSound = AudioSystem::Current()->sounds().Get(SoundNames::kTear);
        hand.tearBtnSound = AudioSystem::Current()->sounds().Get(SoundNames::kButtonClick);
    }
    // A puff of stuffing where fabric tears.
    hand.TearEffect = TearFluff();
    rig.hand = &hand;

    // The front paws in the view, one mesh drawn left and right, in front of everything.
    auto& paws = cat.AddComponent<CatPaws>();
    paws.hand = &hand;
    paws.eye = eye.GetComponent<Camera>();
    paws.body = &capsule;
    // The first pass finds leftPaw empty and fills it, the second finds it set and fills rightPaw.
    // A third name would overwrite the right paw.
    for (const char* name : {"Left Paw", "Right Paw"}) {
        SceneObject& paw = scene.CreateObject(name, &eye.transform());
        auto& drawn = paw.AddComponent<ModelRenderer>();
        drawn.model = "cat_paws.glb";
        drawn.mesh = "CatPaw";
        drawn.castsShadow = false;
        drawn.inFrontOfView = true;
        // Hidden from the start; the renderers are handed to CatPaws, which also knows the hand,
        // the camera and the capsule.
        drawn.visible = false;
        (paws.leftPaw ? paws.rightPaw : paws.leftPaw) = &drawn;
    }
    auto& controller = cat.AddComponent<CatController>();
    controller.CameraTarget = &eye;
    controller.pThrow = &hand;
    controller.moveStick = &stick;
    controller.lookArea = &look;
    rig.controller = &controller;

    CatController* c = &controller;
    // Looking reports the press alone, while jumping reports press and release.
    lookTrigger.onPointerDown.AddListener([c](const PointerEventData&) { c->LookingAround(true); },
                                          "LookingAround");
    jumpTrigger.onPointerDown.AddListener([c](const PointerEventData&) { c->OnJumpButton(true); });
    jumpTrigger.onPointerUp.AddListener([c](const PointerEventData&) { c->OnJumpButton(false); });

    auto& keys = cat.AddComponent<ContextKeys>();
    // The letters must match the badges given to MakeThumbButton above (E, F and R), or the screen
    // would show the wrong key. Jump has a badge but no entry here.
    keys.bindings = {{Key::E, GamepadButton::West, rig.pickupButton},
                     {Key::F, GamepadButton::North, rig.doorButton},
                     {Key::R, GamepadButton::East, rig.tearButton}};
    rig.keys = &keys;
    return rig;
}

}  // namespace content
