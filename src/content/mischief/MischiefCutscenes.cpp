#include "content/mischief/MischiefCutscenes.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/UiKit.h"
#include "mischief/CutsceneCaption.h"
#include "mischief/MischiefGameplay.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/anim/Timeline.h"
#include "platform/core/Math.h"

namespace content::mischief {

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kEyeHeight = 1.6f;  // metres: a grown-up's view, not the cat's

struct Caption {
    float start;
    float end;
    const char* text;
};

// One flight of the camera inside one room: the doors are shut while the cutscenes play, and a
// flight from room to room would pass through a door or the wall above it.
struct Leg {
    std::vector<Vector3> path;  // camera positions, evenly spaced in time
    Vector3 lookAt;             // where the camera faces at the end of the flight
};

struct Shot {
    const char* name;
    float duration;         // seconds
    std::vector<Leg> legs;  // an equal share of the time each, cut from one to the next
    std::vector<Caption> captions;
};

// Centre of a room's floor at eye height; the origin when the layout has fewer rooms.
Vector3 RoomCentre(const HouseLayout& layout, std::size_t index) {
    if (index >= layout.rooms.size()) return Vector3(0.0f, kEyeHeight, 0.0f);
    const Room& room = layout.rooms[index];
    const Vector2 c = (room.min + room.max) * 0.5f;
    return {c.x, kEyeHeight, c.y};
}

engine::SceneObject& BuildShot(engine::Scene& scene, MischiefGameplay& manager, const Shot& shot) {
    engine::SceneObject& root = scene.CreateObject(shot.name);
    engine::SceneObject& eye =
        scene.CreateObject(std::string(shot.name) + "Camera", &root.transform());
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.priority = 100;

    auto timeline = std::make_shared<engine::Timeline>(shot.duration);
    engine::CameraPathTrack& path = timeline->AddCameraPath(eye.transform());
    const float legTime =
        shot.duration / static_cast<float>(std::max<std::size_t>(shot.legs.size(), 1));
    for (std::size_t l = 0; l < shot.legs.size(); ++l) {
        const Leg& leg = shot.legs[l];
        const float start = legTime * static_cast<float>(l);
        const std::size_t keys = leg.path.size();
        for (std::size_t i = 0; i < keys; ++i) {
            // A leg's first key shares its time with the last key of the leg before: a cut.
            const float t =
                start +
                (keys > 1 ? legTime * static_cast<float>(i) / static_cast<float>(keys - 1) : 0.0f);
            const Vector3 next = i + 1 < keys ? leg.path[i + 1] : leg.lookAt;
            path.AddKey(t, leg.path[i], engine::LookRotation(next - leg.path[i]));
        }
    }
    engine::CaptionTrack& captions = timeline->AddCaptions();
    for (const Caption& c : shot.captions) captions.AddCaption(c.start, c.end, c.text);

    auto& director = root.AddComponent<engine::PlayableDirector>();
    director.timeline = timeline;
    director.cutsceneCamera = &camera;

    // The caption line and the skip button, drawn over the flight.
    engine::SceneObject& overlay = ui::MakeCanvas(scene, std::string(shot.name) + "Overlay", 20);
    overlay.transform().SetParent(&root.transform(), false);
    engine::Image& band = ui::MakeImage(scene, overlay, "CaptionBand", ui::palette::Dim,
                                        Vector2(0.5f, 0.1f), Vector2(1500.0f, 120.0f));
    band.raycastTarget = false;
    engine::Text& line = ui::MakeText(scene, band.sceneObject(), "Caption", "", 44,
                                      ui::palette::Cream, Vector2(0.5f), Vector2(1440.0f, 110.0f));
    auto& caption = overlay.AddComponent<CutsceneCaption>();
    caption.director = &director;
    caption.label = &line;
    engine::Button& skip = ui::MakeButton(scene, overlay, "Skip", "Skip", ui::palette::Slate,
                                          Vector2(0.93f, 0.92f), Vector2(200.0f, 90.0f));
    engine::Ref<MischiefGameplay> managerRef(&manager);
    skip.onClick.AddListener(
        [managerRef] {
            if (MischiefGameplay* m = managerRef.get()) m->SkipAllCutscenes();
        },
        "SkipAllCutscenes");

    root.SetActive(false);
    manager.cutscenes.emplace_back(&root);
    manager.cutsceneDurations.push_back(shot.duration);
    return root;
}

}  // namespace

std::vector<engine::Ref<engine::SceneObject>> BuildMischiefCutscenes(engine::Scene& scene,
                                                                     MischiefGameplay& manager,
                                                                     const HouseLayout& layout) {
    const Vector3 living = RoomCentre(layout, 0);
    const Vector3 kitchen = RoomCentre(layout, 1);
    const Vector3 toddler = RoomCentre(layout, 2);
    const Vector3 baby = RoomCentre(layout, 3);
    // Each caption has a room of its own; the cut falls between the two captions.
    const Shot shots[] = {
        {"MischiefIntro",
         7.0f,
         {{{living + Vector3(-2.5f, 0.4f, 2.0f), living + Vector3(1.5f, 0.2f, 1.0f)},
           living + Vector3(3.0f, -0.6f, -1.5f)},
          {{kitchen + Vector3(-2.5f, 0.4f, 2.0f), kitchen + Vector3(0.5f, 0.2f, 0.5f)},
           kitchen + Vector3(2.0f, -0.4f, -1.0f)}},
         {{0.2f, 3.4f, "Granny's house. Spotless, quiet, and far too tidy."},
          {3.6f, 6.8f, "She has just put the kettle on in the kitchen."}}},
        {"MischiefPlan",
         7.0f,
         {{{toddler + Vector3(-2.0f, 0.4f, -1.5f), toddler + Vector3(1.5f, 0.0f, 1.0f)},
           toddler + Vector3(3.0f, -0.8f, 2.0f)},
          {{baby + Vector3(-2.5f, 0.2f, -1.5f), baby + Vector3(-1.0f, -0.4f, 0.0f)},
           baby + Vector3(2.0f, -1.2f, 1.5f)}},
         {{0.2f, 3.4f, "Vases, plates, cushions, curtains... all of it so breakable."},
          {3.6f, 6.8f, "Time for some mischief. Just don't let Granny catch you!"}}},
    };
    std::vector<engine::Ref<engine::SceneObject>> built;
    for (const Shot& shot : shots) built.emplace_back(&BuildShot(scene, manager, shot));
    return built;
}

}  // namespace content::mischief
