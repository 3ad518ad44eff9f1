#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "SceneFixture.h"
#include "mischief/DoorHandler.h"
#include "platform/anim/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/CharacterFigure.h"
#include "story/PunishmentBar.h"
#include "story/StoryGranny.h"

namespace {

using engine::Vector3;
using scene_test::SceneFixture;

// Granny's head and the middle of a shot, as a person watching the picture judges it.
constexpr float kGrannyHeadHeight = 1.55f;  // metres above her feet
constexpr float kPetSightHeight = 0.25f;    // the middle of the cat's or the dog's body
constexpr float kPairMiddleHeight = 0.8f;
// Sweeping round the pair the camera moves a few millimetres a frame; a centimetre more is a
// jump the eye sees.
constexpr float kLongestStep = 0.05f;  // metres per frame at 90 frames a second

// The first thing in the house that stands between `from` and `to`: a wall, a door leaf,
// furniture. The cat, Granny and the dog are what is filmed and do not count.
std::optional<std::string> Obstacle(const Vector3& from, const Vector3& to) {
    const float length = engine::Distance(from, to);
    if (length < 1e-4f) return std::nullopt;
    for (const auto& [start, end] : {std::pair{from, to}, std::pair{to, from}}) {
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
                 start, engine::Normalized(end - start), length, engine::kDefaultRaycastLayers,
                 engine::QueryTriggers::Ignore)) {
            const engine::SceneObject& o = hit.collider->sceneObject();
            if (o.CompareTag("Player") || o.CompareTag("Granny") || o.CompareTag("Dog")) continue;
            return o.name();
        }
    }
    return std::nullopt;
}

// Whether `point` is in the picture of a camera at `eye` turned by `rotation`: inside a cone a
// little narrower than the vertical field of view, which the wide picture's sides only add to.
bool InPicture(const Vector3& eye, const engine::Quaternion& rotation, float fieldOfView,
               const Vector3& point) {
    const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f);
    return engine::Angle(forward, point - eye) < fieldOfView * 0.5f - 2.0f;
}

// What was wrong with a cutscene's picture, at the first frame each fault showed.
struct ShotFaults {
    std::vector<std::string> lines;
    void Note(const std::string& kind, double time, const std::string& what) {
        for (const std::string& line : lines) {
            if (line.rfind(kind, 0) == 0) return;
        }
        std::ostringstream out;
        out << kind << " at " << time << " s: " << what;
        lines.push_back(out.str());
    }
    std::string Text() const {
        std::string text;
        for (const std::string& line : lines) text += "\n  " + line;
        return text;
    }
};

// How far the live Granny walked while a scene played, and where its stand-ins stood.
struct Watch {
    float walked = 0.0f;
    Vector3 granny{0.0f};
    Vector3 pet{0.0f};
};

// The live Granny and pet a cutscene stands in for.
struct Cast {
    engine::Transform& granny;
    engine::CharacterFigure& grannyFigure;
    engine::Transform& pet;
    engine::CharacterFigure* dogFigure;  // when the dog is the one filmed
};

// Watches every frame of the named cutscene while it plays: its stand-ins for Granny (and the
// dog) stand where the live ones were as it began and the live ones are not drawn; the camera
// stays inside the room (nothing between it and the middle of the pair), sees the stand-in's
// head and the pet with nothing in the way and both in its picture, and glides from frame to
// frame. Afterwards the stand-ins are gone and the live ones drawn again, unless the `next`
// scene (if any) follows straight on; a scene that follows on from `before` keeps its places.
ShotFaults WatchShot(SceneFixture& f, const std::string& cutscene, const Cast& cast, Watch& watch,
                     const std::string& next = "", const Watch* before = nullptr) {
    ShotFaults faults;
    auto& camera = f.Part<engine::Camera>(cutscene + "Camera");
    engine::SceneObject* grannyActor = f.Find(cutscene + "Granny");
    engine::SceneObject* dogActor = cast.dogFigure != nullptr ? f.Find(cutscene + "Dog") : nullptr;
    if (grannyActor == nullptr || (cast.dogFigure != nullptr && dogActor == nullptr)) {
        faults.Note("no stand-in", f.now(), "the scene has no actor of its own");
        return faults;
    }
    engine::Transform& granny = grannyActor->transform();
    engine::Transform& pet = dogActor != nullptr ? dogActor->transform() : cast.pet;
    const Vector3 grannyAt = before != nullptr ? before->granny : cast.granny.position();
    const Vector3 petAt = before != nullptr ? before->pet : cast.pet.position();
    if (engine::Distance(granny.position(), grannyAt) > 0.05f) {
        faults.Note("Granny's stand-in misplaced", f.now(), "not where she stands");
    }
    if (dogActor != nullptr && engine::Distance(pet.position(), petAt) > 0.05f) {
        faults.Note("the dog's stand-in misplaced", f.now(), "not where he stands");
    }
    std::optional<Vector3> last;
    const Vector3 grannyFrom = granny.position();
    const Vector3 petFrom = pet.position();
    Vector3 liveGranny = cast.granny.position();
    watch = {0.0f, granny.position(), pet.position()};
    int frames = 0;
    while (f.Shown(cutscene)) {
        const double time = f.now();
        const Vector3 eye = camera.transform().position();
        const engine::Quaternion turn = camera.transform().rotation();
        const Vector3 head = granny.position() + Vector3(0.0f, kGrannyHeadHeight, 0.0f);
        const Vector3 body = pet.position() + Vector3(0.0f, kPetSightHeight, 0.0f);
        const Vector3 middle =
            (granny.position() + pet.position()) * 0.5f + Vector3(0.0f, kPairMiddleHeight, 0.0f);
        if (auto wall = Obstacle(middle, eye)) faults.Note("outside the room", time, *wall);
        if (auto thing = Obstacle(eye, head)) faults.Note("Granny hidden", time, *thing);
        if (auto thing = Obstacle(eye, body)) faults.Note("pet hidden", time, *thing);
        if (!InPicture(eye, turn, camera.fieldOfView, head)) {
            faults.Note("Granny out of the picture", time, "her head is off the edge");
        }
        if (!InPicture(eye, turn, camera.fieldOfView, body)) {
            faults.Note("pet out of the picture", time, "it is off the edge");
        }
        if (last && engine::Distance(*last, eye) > kLongestStep) {
            std::ostringstream jump;
            jump << engine::Distance(*last, eye) << " m in a frame";
            faults.Note("camera jumps", time, jump.str());
        }
        // The stand-ins hold their places for the picture; the live ones are out of it.
        if (!grannyActor->activeInHierarchy() ||
            engine::Distance(granny.position(), grannyFrom) > 1e-3f) {
            faults.Note("Granny's stand-in moves", time, "it leaves the spot it was filmed in");
        }
        if (engine::Distance(pet.position(), petFrom) > 1e-3f) {
            faults.Note("pet moves", time, "it leaves the spot it was filmed in");
        }
        if (cast.grannyFigure.visible) faults.Note("two Grannies", time, "the live one is drawn");
        if (cast.dogFigure != nullptr && cast.dogFigure->visible) {
            faults.Note("two dogs", time, "the live one is drawn");
        }
        watch.walked += engine::Distance(cast.granny.position(), liveGranny);
        liveGranny = cast.granny.position();
        last = eye;
        ++frames;
        f.Step();
    }
    if (frames < 60) faults.Note("too short", f.now(), std::to_string(frames) + " frames");
    if (grannyActor->activeInHierarchy() ||
        (dogActor != nullptr && dogActor->activeInHierarchy())) {
        faults.Note("stand-ins stay", f.now(), "still there after the scene");
    }
    if (!next.empty() && f.Shown(next)) return faults;
    if (!cast.grannyFigure.visible) faults.Note("Granny gone", f.now(), "not drawn after it");
    if (cast.dogFigure != nullptr && !cast.dogFigure->visible) {
        faults.Note("dog gone", f.now(), "not drawn after it");
    }
    return faults;
}

// A catch in a spot of the story house: something breaks where the pet stands, and Granny,
// sent to it from where she was, catches the pet there as she does in play.
struct Spot {
    const char* where;
    bool dog;              // the pet she catches: the dog, else the cat
    Vector3 pet;           // where it stands, and the break
    Vector3 granny;        // where she comes from
    const char* openDoor;  // a door the spot needs open, or nullptr
};

std::ostream& operator<<(std::ostream& out, const Spot& spot) {
    return out << spot.where;
}

class StoryFramingTest : public ::testing::TestWithParam<Spot> {
protected:
    void SetUp() override {
        f.Start(1);
        f.Step();
        f.Tap("Option1Play");
        f.Advance(13.0);  // the whole opening
        ASSERT_TRUE(f.Shown("Cat"));
    }
    SceneFixture f;
};

TEST_P(StoryFramingTest, CaptureAndClosingCamerasShowGrannyAndThePetFromInsideTheRoom) {
    const Spot& spot = GetParam();
    if (spot.openDoor != nullptr) {
        for (DoorHandler* door : engine::FindObjectsOfType<DoorHandler>()) {
            if (door->name() == spot.openDoor) door->OpenIfShut();
        }
    }
    engine::SceneObject* cat = f.Find("Cat");
    engine::SceneObject* dog = f.Find("Dog");
    auto& granny = f.Part<StoryGranny>("StoryGranny");
    if (spot.dog) {
        // The cat watches from the far side of the house, out of Granny's reach.
        const Vector3 away =
            spot.pet.x < 0.0f ? Vector3(6.5f, 0.0f, -1.2f) : Vector3(-6.0f, 0.0f, 2.5f);
        cat->transform().SetPosition(away);
        ASSERT_TRUE(f.Part<engine::NavMeshAgent>("Dog").Warp(spot.pet));
    } else {
        dog->SetActive(false);
        cat->transform().SetPosition(spot.pet);
    }
    // Twice caught already: this catch is the third, and the level closes on its cutscene.
    auto& bar = f.Part<PunishmentBar>("Punishments");
    for (int i = 0; i < 2; ++i) spot.dog ? bar.PunishDog() : bar.PunishCat();
    f.Advance(0.6);  // a door that was opened has swung
    ASSERT_TRUE(f.Part<engine::NavMeshAgent>("StoryGrannyAgent").Warp(spot.granny));
    f.Step();
    granny.MoveToBrokenObject(spot.pet);

    const std::string pet = spot.dog ? "Dog" : "Cat";
    engine::Transform& petBody = (spot.dog ? dog : cat)->transform();
    const Cast cast{granny.transform(), f.Part<engine::CharacterFigure>("StoryGranny"), petBody,
                    spot.dog ? &f.Part<engine::CharacterFigure>("DogModel") : nullptr};
    ASSERT_TRUE(f.StepUntil([&] { return f.Shown(pet + "CaughtCutscene"); }, 5.0));
    Watch caught;
    const ShotFaults capture =
        WatchShot(f, pet + "CaughtCutscene", cast, caught, pet + "ClosingCutscene");
    EXPECT_TRUE(capture.lines.empty()) << "the capture cutscene:" << capture.Text();
    // The scene plays beside her patrol: she walks on to her next point meanwhile.
    EXPECT_GT(caught.walked, 1.0f) << "Granny stood still through the capture";

    ASSERT_TRUE(f.StepUntil([&] { return f.Shown(pet + "ClosingCutscene"); }, 1.0));
    // It follows straight on: the same two, where they stood.
    Watch closed;
    const ShotFaults closing = WatchShot(f, pet + "ClosingCutscene", cast, closed, "", &caught);
    EXPECT_TRUE(closing.lines.empty()) << "the closing cutscene:" << closing.Text();
}

INSTANTIATE_TEST_SUITE_P(
    TightSpots, StoryFramingTest,
    ::testing::Values(
        // The cat by the living room's wall, Granny coming along it.
        Spot{"cat against a wall", false, {-2.0f, 0.0f, -0.3f}, {-2.8f, 0.0f, -0.35f}, nullptr},
        // The cat in the toddler's doorway, Granny on the living room side.
        Spot{
            "cat in a doorway", false, {-4.0f, 0.0f, 0.0f}, {-4.0f, 0.0f, -0.8f}, "Toddler's door"},
        // The dog in the kitchen doorway, Granny beyond him in the kitchen.
        Spot{"dog in a doorway", true, {0.0f, 0.0f, -3.0f}, {1.6f, 0.0f, -3.1f}, nullptr},
        // The cat in the living room's corner by the kitchen wall.
        Spot{"cat in a corner", false, {-0.3f, 0.0f, -0.3f}, {-1.0f, 0.0f, -0.8f}, nullptr},
        // The cat between the fridge and the end of the counter.
        Spot{"cat by the fridge", false, {7.6f, 0.0f, -4.8f}, {6.9f, 0.0f, -4.6f}, nullptr},
        // The cat in the nook between the open kitchen door's leaf and the wall.
        Spot{
            "cat beside the door leaf", false, {0.35f, 0.0f, -3.85f}, {0.9f, 0.0f, -4.6f}, nullptr},
        // The dog on the doorway's side of the same leaf, Granny coming round it.
        Spot{"dog beside the door leaf",
             true,
             {0.6f, 0.0f, -3.35f},
             {1.8f, 0.0f, -4.2f},
             "Kitchen door"},
        // The cat behind the open baby's door, Granny in the baby's room.
        Spot{"cat behind the baby's door",
             false,
             {4.3f, 0.0f, 0.6f},
             {3.5f, 0.0f, 1.1f},
             "Baby's door"},
        // The cat in the middle of the living room.
        Spot{"cat in the open", false, {-2.5f, 0.0f, -3.0f}, {-3.3f, 0.0f, -2.9f}, nullptr}),
    [](const ::testing::TestParamInfo<Spot>& spot) {
        std::string name;
        for (const char c : std::string(spot.param.where)) {
            if (std::isalnum(static_cast<unsigned char>(c)) != 0) name += c;
        }
        return name;
    });

}  // namespace
