#include "content/story/StoryPets.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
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
#include "platform/core/Time.h"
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

// The camera of a pet scene. It looks at the middle of Granny and the pet and drifts 30
// degrees round them over the scene. Where it stands is chosen once, as the scene starts, from
// a ring of directions round the pair at a grown-up's eye height and higher up looking down:
// the one with the most room over the whole drift from where Granny's head and the pet stay in
// the picture with nothing in the way, the pair's side before their ends (seen from an end,
// one hides the other). The distance it keeps leaves a margin before the nearest wall all
// along the drift; should something come nearer after all (a door swinging), the camera comes
// in at once and goes back out slowly, so it is never behind the wall.
class PetFramingTrack final : public TimelineTrack {
public:
    PetFramingTrack(Transform& camera, Transform& granny, Transform& pet, float seconds,
                    float fieldOfView)
        : camera_(&camera),
          granny_(&granny),
          pet_(&pet),
          seconds_(seconds),
          fieldOfView_(fieldOfView) {}

    void OnPlay() override {
        if (!granny_ || !pet_) return;
        shot_ = ChooseShot();
        distance_ = shot_.distance;
        lastTime_ = 0.0f;
    }
    void Evaluate(float time) override {
        if (!camera_ || !granny_ || !pet_) return;
        const Vector3 middle = Middle();
        const Vector3 out = Direction(shot_, time / seconds_);
        const float room = RoomAlong(middle, out, shot_.distance + kWallMargin);
        const float back = distance_ + kReturnSpeed * std::max(0.0f, time - lastTime_);
        distance_ = std::min({shot_.distance, Usable(room), back});
        lastTime_ = time;
        const Vector3 eye = middle + out * distance_;
        camera_->SetPositionAndRotation(eye, LookRotation(middle - eye));
    }

private:
    // Where the camera stands: `heading` about the vertical (radians, 0 along +z) at the
    // middle of the drift, raised by `elevation` (radians), `distance` metres from the middle.
    struct Shot {
        float heading = 0.0f;
        float elevation = 0.0f;
        float distance = 1.0f;
    };
    struct Height {
        float elevation;  // degrees
        float weight;     // the lower the camera the more it is like being in the room
    };

    static constexpr float kDriftDegrees = 30.0f;
    static constexpr float kWallMargin = 0.3f;   // metres kept from walls and furniture
    static constexpr float kReturnSpeed = 0.5f;  // metres a second back out to the distance
    static constexpr int kRingDirections = 16;
    static constexpr int kRoomSamples = 12;  // rays across the drift measuring the room
    static constexpr int kSightSamples = 4;  // moments of the drift checked for sight
    static constexpr std::array<Height, 3> kHeights{{{5.0f, 1.0f}, {22.0f, 0.95f}, {40.0f, 0.85f}}};
    // The ceilings are only drawn: the camera keeps under them by itself.
    static constexpr float kHighestEye = 2.2f;  // metres above Granny's feet
    // What a shot along the pair counts for against one from their side.
    static constexpr float kEndOnWeight = 0.55f;
    static constexpr float kGrannyHead = 1.55f;    // metres above her feet
    static constexpr float kPetBody = 0.25f;       // the middle of a cat or a dog
    static constexpr float kPictureMargin = 4.0f;  // degrees inside the picture's edge

    Vector3 Middle() const {
        return (granny_->position() + pet_->position()) * 0.5f + Vector3(0.0f, 0.8f, 0.0f);
    }
    // From the pet towards Granny, on the floor.
    Vector3 Flat() const {
        Vector3 d = granny_->position() - pet_->position();
        d.y = 0.0f;
        return Magnitude(d) > 0.05f ? d / Magnitude(d) : Vector3(1.0f, 0.0f, 0.0f);
    }
    // How far the camera would like to be: further for a pair standing further apart, and
    // low enough for a raised camera to stay under the ceiling.
    float Reach(float elevation) const {
        Vector3 d = granny_->position() - pet_->position();
        d.y = 0.0f;
        float reach = 2.8f + 0.7f * Magnitude(d);
        const float rise = granny_->position().y + kHighestEye - Middle().y;
        if (std::sin(elevation) > 1e-3f) reach = std::min(reach, rise / std::sin(elevation));
        return reach;
    }
    static Vector3 Direction(const Shot& shot, float progress) {
        const float yaw = shot.heading + (progress - 0.5f) * kDriftDegrees * kDeg2Rad;
        const float level = std::cos(shot.elevation);
        return {level * std::sin(yaw), std::sin(shot.elevation), level * std::cos(yaw)};
    }
    // A distance that leaves the margin before `room` where there is one, and is always short
    // of it.
    static float Usable(float room) { return std::max(room - kWallMargin, room * 0.5f); }

    Shot ChooseShot() const {
        const Vector3 middle = Middle();
        const Vector3 flat = Flat();
        const float along = std::atan2(flat.x, flat.z);
        struct Candidate {
            Shot shot;
            float score;
        };
        std::vector<Candidate> candidates;
        for (const Height& height : kHeights) {
            for (int i = 0; i < kRingDirections; ++i) {
                // From the pair's side round, so that in the open the side wins.
                const float turn =
                    (-90.0f + 360.0f * static_cast<float>(i) / kRingDirections) * kDeg2Rad;
                Shot shot{along + turn, height.elevation * kDeg2Rad, 0.0f};
                const float reach = Reach(shot.elevation);
                float room = reach + kWallMargin;
                for (int s = 0; s <= kRoomSamples; ++s) {
                    const float progress = static_cast<float>(s) / kRoomSamples;
                    room = std::min(room, RoomAlong(middle, Direction(shot, progress), room));
                }
                shot.distance = std::min(reach, Usable(room));
                const float side = std::fabs(std::sin(turn));
                candidates.push_back({shot, shot.distance * height.weight *
                                                (kEndOnWeight + (1.0f - kEndOnWeight) * side)});
            }
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
        for (const Candidate& candidate : candidates) {
            if (InSightThroughout(candidate.shot)) return candidate.shot;
        }
        return candidates.front().shot;  // nowhere sees both: the most room, at least
    }

    bool InSightThroughout(const Shot& shot) const {
        const Vector3 middle = Middle();
        const std::array<Vector3, 2> targets{granny_->position() + Vector3(0.0f, kGrannyHead, 0.0f),
                                             pet_->position() + Vector3(0.0f, kPetBody, 0.0f)};
        std::array<Vector3, kSightSamples + 1> eyes{};
        for (int s = 0; s <= kSightSamples; ++s) {
            const float progress = static_cast<float>(s) / kSightSamples;
            eyes[static_cast<std::size_t>(s)] = middle + Direction(shot, progress) * shot.distance;
        }
        // Both in the picture first: it costs no ray, and too near a camera fails it.
        for (const Vector3& eye : eyes) {
            for (const Vector3& target : targets) {
                if (Angle(middle - eye, target - eye) > fieldOfView_ * 0.5f - kPictureMargin) {
                    return false;
                }
            }
        }
        for (const Vector3& eye : eyes) {
            for (const Vector3& target : targets) {
                const float length = Distance(eye, target);
                if (RoomAlong(eye, (target - eye) / length, length) < length) return false;
            }
        }
        return true;
    }

    // How far from `from` along `direction` (a unit vector) the first wall or piece of
    // furniture is, up to `limit`. Granny, the dog and the cat are what is filmed and do not
    // count.
    static float RoomAlong(const Vector3& from, const Vector3& direction, float limit) {
        for (const RaycastHit& hit : Physics::RaycastAll(
                 from, direction, limit, kDefaultRaycastLayers, QueryTriggers::Ignore)) {
            const SceneObject& o = hit.collider->sceneObject();
            if (o.CompareTag("Player") || o.CompareTag("Granny") || o.CompareTag("Dog")) continue;
            return hit.distance;
        }
        return limit;
    }

    Ref<Transform> camera_;
    Ref<Transform> granny_;
    Ref<Transform> pet_;
    float seconds_;
    float fieldOfView_;  // vertical, degrees
    Shot shot_;
    float distance_ = 1.0f;  // metres from the middle this frame
    float lastTime_ = 0.0f;
};

// Where a pet scene's stand-ins last stood, and the frame it ended on, kept on Granny for all her
// scenes: one that follows straight on from another (the closing after the third capture) films
// them where they stood, so the cut between the two is one continuous scene.
class PetSceneStage final : public Component {
public:
    struct Place {
        std::string role;
        Vector3 position;
    };
    std::vector<Place> places;
    std::int64_t endedOn = -10;
};

// The actors of a pet scene. As it starts, each stand-in takes the place of its live one (Granny
// turned to the pet she scolds), and the live one is no longer drawn: she goes on about her
// patrol out of the picture while her stand-in is filmed. When it ends the stand-ins go and the
// live ones are drawn again, under the fade that closes the scene.
class StandInsTrack final : public TimelineTrack {
public:
    struct Actor {
        std::string role;
        Ref<SceneObject> standIn;
        Ref<Transform> live;
        Ref<CharacterFigure> liveFigure;
        Ref<Transform> facing;  // whom the stand-in turns to; none: it keeps the live one's turn
    };
    StandInsTrack(std::vector<Actor> actors, PetSceneStage& stage)
        : actors_(std::move(actors)), stage_(&stage) {}

    void OnPlay() override {
        const bool followsOn = stage_ && Time::frameCount() - stage_->endedOn <= 1;
        for (const Actor& actor : actors_) {
            if (!actor.standIn || !actor.live) continue;
            Vector3 at = actor.live->position();
            if (followsOn) {
                for (const PetSceneStage::Place& place : stage_->places) {
                    if (place.role == actor.role) at = place.position;
                }
            }
            Quaternion turn = actor.live->rotation();
            if (actor.facing) {
                Vector3 to = actor.facing->position() - at;
                to.y = 0.0f;
                if (Magnitude(to) > 0.05f) turn = LookRotation(to);
            }
            actor.standIn->transform().SetPositionAndRotation(at, turn);
            actor.standIn->SetActive(true);
            if (actor.liveFigure) actor.liveFigure->visible = false;
        }
    }
    void OnStop() override {
        if (stage_) {
            stage_->places.clear();
            stage_->endedOn = Time::frameCount();
        }
        for (const Actor& actor : actors_) {
            if (actor.standIn) {
                if (stage_)
                    stage_->places.push_back({actor.role, actor.standIn->transform().position()});
                actor.standIn->SetActive(false);
            }
            if (actor.liveFigure) actor.liveFigure->visible = true;
        }
    }

private:
    std::vector<Actor> actors_;
    Ref<PetSceneStage> stage_;
};

// A stand-in for `live`, drawn as its `figure` is (on it, or on a child of it turned as the
// live one's is), hidden until its scene places it.
SceneObject& BuildStandIn(Scene& scene, const std::string& name, Transform& parent,
                          const Transform& live, const CharacterFigure& shown) {
    SceneObject& root = scene.CreateObject(name, &parent);
    SceneObject* body = &root;
    const Transform& drawn = shown.sceneObject().transform();
    if (&drawn != &live) {
        body = &scene.CreateObject(name + "Figure", &root.transform());
        body->transform().SetLocalPosition(drawn.localPosition());
        body->transform().SetLocalRotation(drawn.localRotation());
    }
    auto& figure = body->AddComponent<CharacterFigure>();
    figure.build = shown.build;
    figure.pose = shown.pose;
    figure.followAnimator = shown.followAnimator;
    figure.height = shown.height;
    figure.bodyColor = shown.bodyColor;
    figure.skinColor = shown.skinColor;
    figure.limbColor = shown.limbColor;
    figure.hairColor = shown.hairColor;
    figure.model = shown.model;
    root.SetActive(false);
    return root;
}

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

    // The scene's own actors: Granny scolding, and the dog when he is the one caught (the cat's
    // scene shows the cat's own body).
    auto* grannyFigure = granny.sceneObject().GetComponent<CharacterFigure>();
    SceneObject& grannyActor =
        BuildStandIn(scene, name + "Granny", root.transform(), granny.transform(), *grannyFigure);
    auto& scold = grannyActor.AddComponent<Animator>();
    scold.AddTrigger("Scold");
    scold.MapTrigger("Scold", AnimState::Angry, seconds - 1.0f);
    std::vector<StandInsTrack::Actor> actors{
        {"Granny", &grannyActor, &granny.transform(), grannyFigure, &pet}};
    Transform* filmedPet = &pet;
    if (pet.sceneObject().GetComponent<DogMovement>() != nullptr) {
        if (auto* petFigure = pet.sceneObject().GetComponentInChildren<CharacterFigure>(true)) {
            SceneObject& petActor =
                BuildStandIn(scene, name + "Dog", root.transform(), pet, *petFigure);
            actors.push_back({"Dog", &petActor, &pet, petFigure, nullptr});
            filmedPet = &petActor.transform();
        }
    }

    auto timeline = std::make_shared<Timeline>(seconds);
    // First, so that the camera's shot is chosen for the stand-ins in their places.
    auto* stage = granny.sceneObject().GetComponent<PetSceneStage>();
    if (stage == nullptr) stage = &granny.sceneObject().AddComponent<PetSceneStage>();
    timeline->AddCustom<StandInsTrack>(std::move(actors), *stage);
    timeline->AddCustom<PetFramingTrack>(eye.transform(), grannyActor.transform(), *filmedPet,
                                         seconds, camera.fieldOfView);
    CaptionTrack& captions = timeline->AddCaptions();
    for (const PetSceneLine& line : lines) captions.AddCaption(line.start, line.end, line.text);
    if (shownDuring != nullptr) timeline->AddActivation(*shownDuring, 0.0f, seconds);
    Ref<Animator> animator(&scold);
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
