#include "content/story/StoryPets.h"

#include <memory>
#include <string>

#include "content/SoundService.h"
#include "content/UiKit.h"
#include "mischief/HidingBox.h"
#include "platform/anim/Animator.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/anim/Timeline.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ParticleBurst.h"
#include "story/DogMovement.h"
#include "story/StoryGranny.h"

using namespace engine;

namespace content::story {

namespace {

constexpr float kGrannyHeight = 1.7f;  // metres
constexpr float kGrannyRadius = 0.3f;
constexpr float kDetectionRadius = 2.5f;  // metres around her: how far she notices a pet
constexpr float kLookAroundSeconds = 5.0f;
constexpr float kCaptureSeconds = 5.0f;
constexpr float kDogHeight = 0.6f;

Pose StartOf(const HouseLayout& layout, const char* key, const std::vector<Vector3>& points) {
    if (const auto found = layout.starts.find(key); found != layout.starts.end()) {
        return found->second;
    }
    Pose pose;
    if (!points.empty()) pose.position = points.front();
    return pose;
}

std::vector<Vector3> PatrolOf(const HouseLayout& layout, const char* key) {
    const auto patrol = layout.patrols.find(key);
    if (patrol != layout.patrols.end()) return patrol->second;
    Log::Error(std::string("The house has no patrol for ") + key + "; it stays where it starts.");
    return {};
}

std::vector<Ref<SceneObject>> Points(Scene& scene, const std::string& prefix,
                                     const std::vector<Vector3>& points) {
    std::vector<Ref<SceneObject>> out;
    for (std::size_t i = 0; i < points.size(); ++i) {
        SceneObject& point = scene.CreateObject(prefix + std::to_string(i));
        point.transform().SetPosition(points[i]);
        out.emplace_back(&point);
    }
    return out;
}

// A capture cutscene: a caption over the cat's own view for a few seconds. The signal at
// its end sends Granny on along her patrol.
SceneObject& BuildCapture(Scene& scene, const std::string& name, const std::string& line,
                          StoryGranny& granny) {
    SceneObject& root = ui::MakeCanvas(scene, name, 35);
    ui::MakeImage(scene, root, name + "Band", ui::palette::Plum, Vector2(0.5f, 0.5f),
                  Vector2(1300.0f, 240.0f));
    ui::MakeText(scene, root, name + "Line", line, 64, ui::palette::White, Vector2(0.5f, 0.5f),
                 Vector2(1240.0f, 200.0f));
    auto timeline = std::make_shared<Timeline>(kCaptureSeconds);
    Ref<StoryGranny> ref(&granny);
    timeline->AddSignals().AddSignal(kCaptureSeconds - 0.05f, [ref] {
        if (ref) ref->OnCutsceneEnd();
    });
    auto& director = root.AddComponent<PlayableDirector>();
    director.timeline = timeline;
    director.playOnAwake = false;  // Granny starts it from the beginning herself
    root.SetActive(false);
    return root;
}

}  // namespace

StoryGranny& BuildStoryGranny(Scene& scene, const HouseLayout& layout,
                              const std::vector<Ref<HidingBox>>& hidingBoxes) {
    const std::vector<Vector3> points = PatrolOf(layout, "granny");
    const Pose start = StartOf(layout, "granny", points);

    SceneObject& mover = scene.CreateObject("StoryGrannyAgent");
    mover.transform().SetPositionAndRotation(start.position, Euler(0.0f, start.yaw, 0.0f));
    auto& agent = mover.AddComponent<NavMeshAgent>();
    agent.speed = 1.8f;
    agent.angularSpeed = 360.0f;
    agent.acceleration = 10.0f;
    agent.stoppingDistance = 0.4f;

    SceneObject& body = scene.CreateObject("StoryGranny");
    body.SetTag("Granny");
    body.transform().SetParent(&mover.transform(), false);
    auto& figure = body.AddComponent<CharacterFigure>();
    figure.build = FigureBuild::Person;
    figure.height = kGrannyHeight;
    figure.model = "granny.glb";
    figure.followAnimator = true;
    auto& animator = body.AddComponent<Animator>();
    animator.AddFloat("Walk");
    animator.AddTrigger("LookAround");
    animator.MapFloatAbove("Walk", 0.15f, AnimState::Walking);
    animator.MapTrigger("LookAround", AnimState::LookingAround, kLookAroundSeconds);
    auto& capsule = body.AddComponent<CapsuleCollider>();
    capsule.radius = kGrannyRadius;
    capsule.height = kGrannyHeight;
    capsule.center = {0.0f, kGrannyHeight * 0.5f, 0.0f};
    // The detection zone rides on the same body.
    auto& zone = body.AddComponent<SphereCollider>();
    zone.radius = kDetectionRadius;
    zone.center = {0.0f, 0.5f, 0.0f};
    zone.isTrigger = true;
    body.AddComponent<Rigidbody>().isKinematic = true;

    auto& granny = body.AddComponent<StoryGranny>();
    granny.agent = &agent;
    granny.animator = &animator;
    granny.hidingBoxes = hidingBoxes;
    granny.movePoints = Points(scene, "StoryGrannyPoint", points);

    SceneObject& emoji = scene.CreateObject("StoryGrannyEmoji", &body.transform());
    auto& marker = emoji.AddComponent<Billboard>();
    marker.color = {1.0f, 0.25f, 0.2f, 1.0f};
    marker.offset = {0.0f, kGrannyHeight + 0.45f, 0.0f};
    emoji.SetActive(false);
    granny.followingEmoji = &emoji;

    SceneObject& steps = scene.CreateObject("StoryGrannySteps", &body.transform());
    auto& stepsSource = steps.AddComponent<AudioSource>();
    stepsSource.clip = GameSounds().Get(SoundNames::kFootsteps);
    stepsSource.loop = true;
    steps.SetActive(false);
    granny.MovementAudio = &steps;

    SceneObject& hum = scene.CreateObject("StoryGrannyLookSound", &body.transform());
    auto& humSource = hum.AddComponent<AudioSource>();
    humSource.clip = GameSounds().Get(SoundNames::kDanger);
    humSource.playOnAwake = false;
    granny.lookAroundSound = &humSource;

    // The look-around: a puff over her head and a timeline whose last signal releases her
    // and puts the effect away for the next time.
    SceneObject& look = scene.CreateObject("StoryGrannyLookAround", &body.transform());
    look.transform().SetLocalPosition({0.0f, kGrannyHeight + 0.2f, 0.0f});
    auto& burst = look.AddComponent<ParticleBurst>();
    burst.color = {0.75f, 0.85f, 1.0f, 1.0f};
    burst.count = 18;
    burst.speed = 1.2f;
    burst.gravity = 0.5f;
    auto lookTimeline = std::make_shared<Timeline>(kLookAroundSeconds);
    Ref<StoryGranny> ref(&granny);
    Ref<SceneObject> lookRef(&look);
    lookTimeline->AddSignals().AddSignal(kLookAroundSeconds - 0.05f, [ref, lookRef] {
        if (ref) ref->NowMove();
        if (lookRef) lookRef->SetActive(false);
    });
    look.AddComponent<PlayableDirector>().timeline = lookTimeline;
    look.SetActive(false);
    granny.particleEffect = &look;

    granny.catCutscene =
        &BuildCapture(scene, "CatCaughtCutscene", "Caught! Granny scolds the cat.", granny);
    granny.dogCutscene = &BuildCapture(scene, "DogCaughtCutscene",
                                       "Granny caught the dog - and blames him.", granny);
    return granny;
}

DogMovement& BuildDog(Scene& scene, const HouseLayout& layout) {
    const std::vector<Vector3> points = PatrolOf(layout, "dog");
    const Pose start = StartOf(layout, "dog", points);
    SceneObject& dog = scene.CreateObject("Dog");
    dog.SetTag("Dog");
    dog.transform().SetPositionAndRotation(start.position, Euler(0.0f, start.yaw, 0.0f));
    auto& agent = dog.AddComponent<NavMeshAgent>();
    agent.speed = 1.4f;
    agent.stoppingDistance = 0.3f;
    // The dog turns itself with its model facing backwards, so the figure is built turned.
    SceneObject& model = scene.CreateObject("DogModel", &dog.transform());
    model.transform().SetLocalRotation(Euler(0.0f, 180.0f, 0.0f));
    auto& figure = model.AddComponent<CharacterFigure>();
    figure.build = FigureBuild::FourLegged;
    figure.height = kDogHeight;
    figure.model = "dog.glb";
    auto& animator = dog.AddComponent<Animator>();
    animator.AddBool("isWalking");
    auto& capsule = dog.AddComponent<CapsuleCollider>();
    capsule.radius = 0.25f;
    capsule.height = kDogHeight;
    capsule.center = {0.0f, kDogHeight * 0.5f, 0.0f};
    // A slightly larger zone notices the cat bumping into him.
    auto& bump = dog.AddComponent<SphereCollider>();
    bump.radius = 0.6f;
    bump.center = {0.0f, kDogHeight * 0.5f, 0.0f};
    bump.isTrigger = true;
    dog.AddComponent<Rigidbody>().isKinematic = true;
    auto& bark = dog.AddComponent<AudioSource>();
    bark.clip = GameSounds().Get(SoundNames::kDogAlert);
    bark.playOnAwake = false;

    auto& walk = dog.AddComponent<DogMovement>();
    walk.movePoints = Points(scene, "DogPoint", points);
    walk.alertAudioSource = &bark;
    walk.waitAtDestination = 2;
    return walk;
}

}  // namespace content::story
