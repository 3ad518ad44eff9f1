/*
 * Builds Granny as a small tree of scene objects and, separately, the panel for a catch. An outer
 * object carries the navigation agent, and the visible body hangs under it with the collider,
 * animator and voice. The marker, sounds, effect and camera reference hang under the body and so
 * travel with her. The behaviour component is added last, when the parts it points to exist, and
 * is then given their addresses.
 */
#include "content/mischief/GrannyBuilder.h"

#include <string>

#include "content/UiKit.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGranny.h"
#include "mischief/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ParticleBurst.h"

using namespace engine;

namespace content::mischief {

namespace {

constexpr float kHeight = 1.7f;      // metres, Granny standing
constexpr float kRadius = 0.3f;      // metres, as wide as the house's navigation agent
constexpr float kEyeHeight = 1.55f;  // metres: the camera faces her here at a catch

// The controller's parameters and the poses they show. The walk comes first so a pose held
// from a trigger gives way as soon as she moves again.
void SetUpAnimator(Animator& animator) {
    // Parameters are declared first and mapped to poses below by the same names, so a name changed
    // in one place must change in the other. StandAtPosint, Hit, Idle, Search and Scratch are
    // declared with no pose mapped to them here.
    animator.AddFloat("Walk");
    animator.AddBool("Speed", true);
    for (const char* trigger : {"StandAtPosint", "sitAnimation", "LookAround", "AngryOnCat",
                                "HitCat", "Hit", "Idle", "Search", "Scratch", "Reaction"}) {
        animator.AddTrigger(trigger);
    }
    // A Walk value of 0.2 shows the walking pose, while 0.1 does not.
    animator.MapFloatAbove("Walk", 0.15f, AnimState::Walking);
    animator.MapTrigger("sitAnimation", AnimState::Sitting, 9.0f);
    animator.MapTrigger("LookAround", AnimState::LookingAround, 9.5f);
    animator.MapTrigger("AngryOnCat", AnimState::Angry, 4.0f);
    animator.MapTrigger("HitCat", AnimState::Hitting, 4.0f);
    // Shares the angry pose with AngryOnCat but passes 1.0 where that passes 4.0.
    animator.MapTrigger("Reaction", AnimState::Angry, 1.0f);
}

// Gives null when there is no sound bank. The audio sources are still created then, just without a
// clip, so the links to them stay valid.
AudioClipRef Clip(const GrannyLinks& links, const char* name) {
    return links.sounds != nullptr ? links.sounds->Get(name) : nullptr;
}

}  // namespace

// Missing layout data does not stop the build: without a patrol she gets an empty list of move
// points. The returned reference is to a component on the body, which the scene's object holds.
MischiefGranny& BuildGranny(Scene& scene, const HouseLayout& layout, const GrannyLinks& links) {
    const auto patrol = layout.patrols.find("granny");
    std::vector<Vector3> points;
    if (patrol != layout.patrols.end()) {
        points = patrol->second;
    } else {
        Log::Error("The house has no patrol for Granny; she stays where she starts.");
    }
    // The start is chosen in order: the layout's own entry with its yaw, else the first patrol
    // point with the default yaw, else the default pose. With no entry and a patrol beginning at
    // (2, 0, 3), she starts at (2, 0, 3).
    Pose start;
    if (const auto found = layout.starts.find("granny"); found != layout.starts.end()) {
        start = found->second;
    } else if (!points.empty()) {
        start.position = points.front();
    }

    // The mover: the agent's object, which the body rides on.
    SceneObject& mover = scene.CreateObject("GrannyAgent");
    mover.transform().SetPositionAndRotation(start.position, Euler(0.0f, start.yaw, 0.0f));
    auto& agent = mover.AddComponent<NavMeshAgent>();
    agent.speed = 2.2f;
    agent.angularSpeed = 360.0f;
    agent.acceleration = 10.0f;
    agent.stoppingDistance = 0.4f;
    agent.keepsToGates = true;  // a shut door stops her

    // The body: what is seen, hit and animated.
    SceneObject& body = scene.CreateObject("Granny");
    body.SetTag("Granny");
    // The body gets no position of its own; it follows the mover, so moving the agent's object
    // moves everything seen and hit.
    body.transform().SetParent(&mover.transform(), false);
    auto& figure = body.AddComponent<CharacterFigure>();
    figure.build = FigureBuild::Person;
    figure.height = kHeight;
    figure.model = "granny.glb";
    figure.followAnimator = true;  // shows the controller's state
    auto& animator = body.AddComponent<Animator>();
    SetUpAnimator(animator);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = kRadius;
    capsule.height = kHeight;
    // The centre is half the height, 0.85 m, so the capsule runs from 0 to 1.7 m and its foot
    // rests at the body's origin. A change of kHeight carries through here and to the marker and
    // effect above her head.
    capsule.center = {0.0f, kHeight * 0.5f, 0.0f};
    auto& rigidbody = body.AddComponent<Rigidbody>();
    rigidbody.isKinematic = true;  // moved by the agent, pushed by nothing
    auto& voice = body.AddComponent<AudioSource>();
    voice.playOnAwake = false;  // plays the reaction of what hits her

    // An empty object at eye height, 1.55 m above the body's origin; only its transform is used,
    // as grannyReference.
    SceneObject& reference = scene.CreateObject("GrannyReference");
    reference.transform().SetParent(&body.transform(), false);
    reference.transform().SetLocalPosition({0.0f, kEyeHeight, 0.0f});

    SceneObject& emoji = scene.CreateObject("FollowingEmoji");
    emoji.transform().SetParent(&body.transform(), false);
    auto& marker = emoji.AddComponent<Billboard>();
    marker.color = {1.0f, 0.25f, 0.2f, 1.0f};
    // Comes to 2.15 m above the body's origin, clear of her 1.7 m figure.
    marker.offset = {0.0f, kHeight + 0.45f, 0.0f};
    // Hidden from the start; the behaviour receives the object itself below, so it can switch it
    // on and off.
    emoji.SetActive(false);

    SceneObject& steps = scene.CreateObject("MovementAudio");
    steps.transform().SetParent(&body.transform(), false);
    auto& stepsSource = steps.AddComponent<AudioSource>();
    stepsSource.clip = Clip(links, SoundNames::kFootsteps);
    stepsSource.loop = true;  // heard as long as the chase keeps it active
    // Inactive at the start, so the looping steps are not heard until the object is switched on.
    steps.SetActive(false);

    SceneObject& effect = scene.CreateObject("LookAroundEffect");
    effect.transform().SetParent(&body.transform(), false);
    // At 1.9 m this lies between the top of her head and the marker at 2.15 m.
    effect.transform().SetLocalPosition({0.0f, kHeight + 0.2f, 0.0f});
    auto& burst = effect.AddComponent<ParticleBurst>();
    burst.color = {0.75f, 0.85f, 1.0f, 1.0f};
    burst.count = 18;
    burst.speed = 1.2f;
    burst.gravity = 0.5f;
    burst.hideWhenDone = true;  // each look-around shows it again
    effect.SetActive(false);

    SceneObject& hum = scene.CreateObject("LookAroundSound");
    hum.transform().SetParent(&body.transform(), false);
    auto& humSource = hum.AddComponent<AudioSource>();
    humSource.clip = Clip(links, SoundNames::kDanger);
    // Unlike the footsteps, this object stays active and the source is kept from starting by
    // itself. The behaviour is therefore given the source to play, not an object to switch.
    humSource.playOnAwake = false;

    auto& granny = body.AddComponent<MischiefGranny>();
    granny.agent = &agent;
    granny.animator = &animator;
    granny.cat = links.cat;
    // The points are separate scene objects with no parent. Hung under the body they would move
    // along with her and could never be reached. They keep the layout's order, from GrannyPoint0
    // upwards.
    for (std::size_t i = 0; i < points.size(); ++i) {
        SceneObject& point = scene.CreateObject("GrannyPoint" + std::to_string(i));
        point.transform().SetPosition(points[i]);
        granny.movePoints.emplace_back(&point.transform());
    }
    granny.particleEffect = &effect;
    granny.followingEmoji = &emoji;
    granny.lookAroundSound = &humSource;
    granny.MovementAudio = &steps;
    granny.grannyReference = &reference.transform();
    granny.followCamera = links.playerCamera;
    granny.hidingBoxes = links.hidingBoxes;
    return granny;
}

// Builds the panel on its own canvas and leaves it hidden. The caller gets the manager that holds
// the pointer to it.
UIManager& BuildPunishmentPanel(Scene& scene) {
    SceneObject& canvas = ui::MakeCanvas(scene, "PunishmentCanvas", 30);
    SceneObject& panel = scene.CreateObject("PunishmentPanel");
    panel.transform().SetParent(&canvas.transform(), false);
    // The texts below are 820 wide against 900 here, which leaves 40 on each side.
    ui::Place(panel, {0.5f, 0.5f}, {900.0f, 360.0f});
    ui::MakeBackdrop(scene, panel, "PunishmentBackdrop", ui::palette::Plum);
    ui::MakeText(scene, panel, "PunishmentTitle", "Caught!", 96, ui::palette::White, {0.5f, 0.66f},
                 {820.0f, 120.0f});
    ui::MakeText(scene, panel, "PunishmentLine", "Granny saw that. Stay out of her reach!", 44,
                 ui::palette::White, {0.5f, 0.33f}, {820.0f, 90.0f});
    panel.SetActive(false);

    // The manager sits on the canvas and not on the panel, because the panel starts inactive and a
    // component on it would be inactive too.
    auto& manager = canvas.AddComponent<UIManager>();
    manager.punishmentPanel = &panel;
    return manager;
}

}  // namespace content::mischief
