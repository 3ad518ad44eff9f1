#include "content/story/StoryPets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/SoundService.h"
#include "content/UiKit.h"
#include "mischief/CutsceneCaption.h"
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
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Billboard.h"
#include "platform/render/CharacterFigure.h"
#include "platform/render/ParticleBurst.h"
#include "platform/ui/Graphic.h"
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
constexpr float kBarkSeconds = 1.2f;  // two plays of the dog's bark clip
constexpr float kCatHeight = 0.35f;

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

// The camera of a pet scene: beside the line from the pet to Granny, at a grown-up's eye
// height, drifting a little round them while it looks at the pair. It takes the side with
// more room at the start and stays in front of the walls.
class PetFramingTrack final : public TimelineTrack {
public:
    PetFramingTrack(Transform& camera, Transform& granny, Transform& pet, float seconds)
        : camera_(&camera), granny_(&granny), pet_(&pet), seconds_(seconds) {}

    void OnPlay() override {
        side_ = RoomAlong(Side(1.0f), Reach()) >= RoomAlong(Side(-1.0f), Reach()) ? 1.0f : -1.0f;
    }
    void Evaluate(float time) override {
        if (!camera_ || !granny_ || !pet_) return;
        const float sweep = (time / seconds_ - 0.5f) * kSweepDegrees * kDeg2Rad;
        const Vector3 side = Side(side_);
        const Vector3 out = side * std::cos(sweep) + Flat() * std::sin(sweep);
        const float reach = std::min(Reach(), RoomAlong(out, Reach()) - kWallMargin);
        const Vector3 eye = Middle() + out * std::max(reach, kNearest) + Vector3(0, 0.2f, 0);
        camera_->SetPositionAndRotation(eye, LookRotation(Middle() - eye));
    }

private:
    static constexpr float kSweepDegrees = 30.0f;
    static constexpr float kWallMargin = 0.3f;
    static constexpr float kNearest = 0.8f;

    Vector3 Middle() const {
        return (granny_->position() + pet_->position()) * 0.5f + Vector3(0.0f, 0.8f, 0.0f);
    }
    // From the pet towards Granny, on the floor.
    Vector3 Flat() const {
        Vector3 d = granny_->position() - pet_->position();
        d.y = 0.0f;
        return Magnitude(d) > 0.05f ? d / Magnitude(d) : Vector3(1.0f, 0.0f, 0.0f);
    }
    Vector3 Side(float sign) const {
        const Vector3 f = Flat();
        return Vector3(-f.z, 0.0f, f.x) * sign;
    }
    float Reach() const {
        Vector3 d = granny_->position() - pet_->position();
        d.y = 0.0f;
        return 2.8f + 0.7f * Magnitude(d);
    }
    // How far the camera can go from the middle along `direction` before a wall or furniture.
    float RoomAlong(const Vector3& direction, float limit) const {
        float room = limit;
        for (const RaycastHit& hit : Physics::RaycastAll(
                 Middle(), direction, limit, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            const SceneObject& o = hit.collider->sceneObject();
            if (o.CompareTag("Player") || o.CompareTag("Granny") || o.CompareTag("Dog")) continue;
            room = hit.distance;
            break;
        }
        return room;
    }

    Ref<Transform> camera_;
    Ref<Transform> granny_;
    Ref<Transform> pet_;
    float seconds_;
    float side_ = 1.0f;
};

}  // namespace

SceneObject& BuildCatFigure(Scene& scene, SceneObject& cat) {
    SceneObject& body = scene.CreateObject("CatFigure", &cat.transform());
    auto& figure = body.AddComponent<CharacterFigure>();
    figure.build = FigureBuild::FourLegged;
    figure.followAnimator = false;
    figure.height = kCatHeight;
    figure.bodyColor = {0.96f, 0.55f, 0.16f, 1.0f};  // marmalade
    figure.limbColor = {0.85f, 0.45f, 0.12f, 1.0f};
    figure.skinColor = {0.99f, 0.80f, 0.55f, 1.0f};
    body.SetActive(false);
    return body;
}

SceneObject& BuildPetScene(Scene& scene, const std::string& name, float seconds,
                           StoryGranny& granny, Transform& pet,
                           const std::vector<PetSceneLine>& lines, SceneObject* shownDuring) {
    SceneObject& root = scene.CreateObject(name);
    SceneObject& eye = scene.CreateObject(name + "Camera", &root.transform());
    auto& camera = eye.AddComponent<Camera>();
    camera.priority = 100;
    camera.fieldOfView = 70.0f;

    auto timeline = std::make_shared<Timeline>(seconds);
    timeline->AddCustom<PetFramingTrack>(eye.transform(), granny.transform(), pet, seconds);
    CaptionTrack& captions = timeline->AddCaptions();
    for (const PetSceneLine& line : lines) captions.AddCaption(line.start, line.end, line.text);
    if (shownDuring != nullptr) timeline->AddActivation(*shownDuring, 0.0f, seconds);
    Ref<Animator> animator(granny.animator.get());
    timeline->AddSignals().AddSignal(0.1f, [animator] {
        if (animator) animator->SetTrigger("Scold");
    });
    auto& director = root.AddComponent<PlayableDirector>();
    director.timeline = timeline;
    director.cutsceneCamera = &camera;
    director.playOnAwake = false;  // whoever shows it starts it from the beginning

    SceneObject& overlay = ui::MakeCanvas(scene, name + "Overlay", 35);
    overlay.transform().SetParent(&root.transform(), false);
    // At the top: the pet is on the floor at the bottom of the picture, and a banner advert
    // may hold the screen's bottom edge.
    Image& band = ui::MakeImage(scene, overlay, name + "Band", ui::palette::Dim,
                                Vector2(0.5f, 0.88f), Vector2(1600.0f, 150.0f));
    band.raycastTarget = false;
    Text& label = ui::MakeText(scene, band.sceneObject(), name + "Caption", "", 48,
                               ui::palette::Cream, Vector2(0.5f), Vector2(1540.0f, 140.0f));
    auto& caption = overlay.AddComponent<CutsceneCaption>();
    caption.director = &director;
    caption.label = &label;
    root.SetActive(false);
    return root;
}

namespace {

// A capture cutscene; the signal at its end sends Granny on along her patrol.
SceneObject& BuildCapture(Scene& scene, const std::string& name, StoryGranny& granny,
                          Transform& pet, const std::vector<PetSceneLine>& lines,
                          SceneObject* shownDuring) {
    SceneObject& root =
        BuildPetScene(scene, name, kCaptureSeconds, granny, pet, lines, shownDuring);
    auto* director = root.GetComponent<PlayableDirector>();
    Ref<StoryGranny> ref(&granny);
    director->timeline->AddSignals().AddSignal(kCaptureSeconds - 0.05f, [ref] {
        if (ref) ref->OnCutsceneEnd();
    });
    return root;
}

}  // namespace

StoryGranny& BuildStoryGranny(Scene& scene, const HouseLayout& layout,
                              const std::vector<Ref<HidingBox>>& hidingBoxes, Transform& cat,
                              Transform& dog, SceneObject* catBody) {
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
    animator.AddTrigger("Scold");
    animator.MapTrigger("Scold", AnimState::Angry, kCaptureSeconds - 1.0f);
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
        &BuildCapture(scene, "CatCaughtCutscene", granny, cat,
                      {{0.1f, 2.5f, "Granny: \"Caught you, you rascal! Look at this mess!\""},
                       {2.6f, 4.9f, "No fish for the cat tonight."}},
                      catBody);
    granny.dogCutscene = &BuildCapture(scene, "DogCaughtCutscene", granny, dog,
                                       {{0.1f, 2.5f, "Granny: \"Was that you, dog? Bad boy!\""},
                                        {2.6f, 4.9f, "The dog is sent to his basket."}},
                                       nullptr);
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
    // Paws open no doors: a shut one keeps him to his side of it (the point he was heading for
    // behind it is given up at the door, and he goes on to the next).
    agent.keepsToGates = true;
    // The dog turns itself with its model facing backwards, so the figure is built turned.
    SceneObject& model = scene.CreateObject("DogModel", &dog.transform());
    model.transform().SetLocalRotation(Euler(0.0f, 180.0f, 0.0f));
    auto& figure = model.AddComponent<CharacterFigure>();
    figure.build = FigureBuild::FourLegged;
    figure.height = kDogHeight;
    figure.model = "dog.glb";
    auto& animator = dog.AddComponent<Animator>();
    animator.AddBool("isWalking");
    animator.AddTrigger("Bark");
    // A bark shows over the walk: two woofs of the bark clip, then he walks on.
    animator.MapTrigger("Bark", AnimState::Angry, kBarkSeconds);
    animator.MapBool("isWalking", AnimState::Walking);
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
