/*
 * Assembles the playable part of the mischief scene on a house that is already built, and returns
 * references to what later building steps need. One scene manager is created first, since the
 * screens, the cutscenes and the audio all write into it or bind to it. The screens come before
 * the sound service and the hiding boxes, which use the settings controls and the heads-up canvas
 * held in the result.
 */
#include "content/mischief/MischiefMode.h"

#include <string>

#include "content/BreakEffects.h"
#include "content/SoundService.h"
#include "content/mischief/MischiefCutscenes.h"
#include "mischief/CoatListener.h"
#include "mischief/CurtainListener.h"
#include "mischief/CushionListener.h"
#include "mischief/DoorHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/PlateBreakListener.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/VaseBreakListener.h"
#include "platform/core/Log.h"
#include "platform/render/ParticleBurst.h"

namespace content::mischief {

using engine::Vector3;

namespace {

// Each object of the role gets its own Listener; a role with no objects in this layout adds none.
template <class Listener>
void AddListeners(const HouseLayout& layout, const BuiltHouse& house, const char* role) {
    for (engine::SceneObject* object : house.WithRole(layout, role)) {
        object->AddComponent<Listener>();
    }
}

void SetUpManager(MischiefGameplay& manager) {
    manager.cutsceneSkybox.name = "Evening";
    manager.cutsceneSkybox.top = {0.16f, 0.14f, 0.36f};
    manager.cutsceneSkybox.horizon = {0.93f, 0.55f, 0.36f};
    // Only the name is set for the day sky, so its colours stay at their defaults, unlike the
    // evening one above.
    manager.gameplaySkybox.name = "Day";
    manager.throwEffect = BreakDust();
    manager.BrokenVase = BrokenPieces();
}

// The hiding spot sits inside the box a little above its floor; the cat faces the box's way.
void AddHidingBoxes(engine::Scene& scene, const HouseLayout& layout, const BuiltHouse& house,
                    MischiefMode& out) {
    for (const LayoutObject* spot : layout.OfKind(ObjectKind::HidingBox)) {
        engine::SceneObject* object = house.Object(spot->name);
        // A spot without a built object is skipped with a warning, so `out.boxes` can be shorter
        // than the layout's list and its indices need not match.
        if (object == nullptr) {
            engine::Log::Warning("Hiding box " + spot->name + " was not built");
            continue;
        }
        auto& box = object->AddComponent<HidingBox>();
        box.hidePosition = spot->position + Vector3(0.0f, 0.1f, 0.0f);
        box.hideRotation = {0.0f, spot->yaw, 0.0f};
        AddBoxButtons(scene, out.screens, box);
        out.boxes.emplace_back(&box);
    }
}

}  // namespace

MischiefMode BuildMischiefMode(engine::Scene& scene, const HouseLayout& layout,
                               const BuiltHouse& house) {
    MischiefMode out;
    engine::SceneObject& flow = scene.CreateObject("MischiefGameplay");
    auto& manager = flow.AddComponent<MischiefGameplay>();
    out.manager = &manager;
    SetUpManager(manager);
    // Drifting motes in the living room while the cutscenes play.
    engine::SceneObject& fireflies = scene.CreateObject("CutsceneFireflies");
    auto& motes = fireflies.AddComponent<engine::ParticleBurst>();
    motes.color = {1.0f, 0.9f, 0.5f, 1.0f};
    motes.count = 40;
    motes.speed = 0.6f;
    motes.gravity = -0.2f;
    motes.loop = true;
    fireflies.transform().SetPosition(Vector3(-4.0f, 1.0f, -3.0f));
    // Inactive from the start, so no motes drift until the object handed to the manager is
    // activated.
    fireflies.SetActive(false);
    manager.cutsceneParticles = &fireflies;

    out.rules = &scene.CreateObject("TaskRules").AddComponent<TaskCheckManager>();
    AddListeners<VaseBreakListener>(layout, house, "vase");
    AddListeners<PlateBreakListener>(layout, house, "plate");
    AddListeners<CushionListener>(layout, house, "cushion");
    AddListeners<CurtainListener>(layout, house, "curtain");
    AddListeners<CoatListener>(layout, house, "coat");

    for (const BuiltDoor& built : house.doors) {
        // Both parts are dereferenced below, so a door lacking either gets no handler. The two
        // gates are passed on unchecked.
        if (!built.leaf || !built.hinge) continue;
        auto& door = built.leaf->AddComponent<DoorHandler>();
        door.hingePoint = &built.hinge->transform();
        door.navGate = built.gate;
        door.swingGate = built.swing;
        out.doors.emplace_back(&door);
    }

    out.screens = BuildMischiefUi(scene, manager);
    // The same sound service as the story scene, its settings on the pause panel: the music
    // setting switches the gameplay music, and buttons and doors are heard.
    BuildSoundService(scene, out.screens.settings);
    // Must follow BuildMischiefUi: with no heads-up canvas in `out.screens`, AddBoxButtons returns
    // early and the boxes would be left without buttons.
    AddHidingBoxes(scene, layout, house, out);
    out.cutscenes = BuildMischiefCutscenes(scene, manager, layout);
    BuildMischiefAudio(scene, manager, GameSounds());
    return out;
}

}  // namespace content::mischief
