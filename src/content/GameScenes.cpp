#include "content/GameScenes.h"

#include <optional>

#include "content/HouseBuilder.h"
#include "content/LoadingScreens.h"
#include "content/PlayerPrefab.h"
#include "content/mischief/MischiefCutscenes.h"
#include "content/mischief/MischiefUi.h"
#include "mischief/Boxhiding01.h"
#include "mischief/CoatListener.h"
#include "mischief/CurtainListener.h"
#include "mischief/CushionListener.h"
#include "mischief/Doorhandler.h"
#include "mischief/GameplayManager02.h"
#include "mischief/HidingBox.h"
#include "mischief/PlateBreakListenenr.h"
#include "mischief/TaskCheckManager.h"
#include "mischief/VaseBreakListener.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "player/CatController.h"
#include "player/PlayerBehavior.h"

using namespace engine;

namespace content {

namespace {

// The house of the shipped layout, or nothing (with the loader's error line) when the
// layout cannot be read; the scene then still has its loading screens.
std::optional<HouseLayout> LoadHouse() {
    auto loaded = LoadHouseLayout(AssetPath("house.json"));
    if (!loaded.layout) Log::Error("The house could not be loaded: " + loaded.error);
    return loaded.layout;
}

}  // namespace

void BuildMischiefScene(Scene& scene) {
    BuildLoadingScreens(scene);
    const auto layout = LoadHouse();
    if (!layout) return;
    const BuiltHouse house = BuildHouse(scene, *layout);
    const Pose start = layout->starts.count("mischief") ? layout->starts.at("mischief") : Pose{};
    const PlayerRig player = BuildPlayer(scene, start);

    // The mode's managers: the flow with its screens and cutscenes, and the task rules.
    SceneObject& managers = scene.CreateObject("Gameplay Manager");
    auto& manager = managers.AddComponent<GameplayManager02>();
    manager.fpc = player.controller.get();
    manager.playerObjects = {player.cat, player.controls};
    const mischief::MischiefUi ui = mischief::BuildMischiefUi(scene, manager);
    mischief::BuildMischiefCutscenes(scene, manager, *layout);
    if (AudioSystem* audio = AudioSystem::Current()) {
        mischief::BuildMischiefAudio(scene, manager, audio->sounds());
    }
    scene.CreateObject("Task Check Manager").AddComponent<TaskCheckManager>();

    // What the cat can break and tear reports to the rules.
    for (SceneObject* o : house.WithRole(*layout, "vase")) o->AddComponent<VaseBreakListener>();
    for (SceneObject* o : house.WithRole(*layout, "plate")) o->AddComponent<PlateBreakListenenr>();
    for (SceneObject* o : house.WithRole(*layout, "cushion")) o->AddComponent<CushionListener>();
    for (SceneObject* o : house.WithRole(*layout, "curtain")) o->AddComponent<CurtainListener>();
    for (SceneObject* o : house.WithRole(*layout, "coat")) o->AddComponent<CoatListener>();

    // Hiding boxes: the cat crouches at the box's centre, facing out of it.
    bool twin = false;
    for (SceneObject* o : house.WithRole(*layout, "hidingBox")) {
        const LayoutObject* spec = layout->Find(o->name());
        const Vector3 spot = spec->position + Vector3(0.0f, 0.05f, 0.0f);
        // Every other box is the twin kind, so both kinds are in the house.
        if (twin) {
            auto& box = o->AddComponent<Boxhiding01>();
            box.hidePosition = spot;
            box.hideRotation = {0.0f, spec->yaw, 0.0f};
            mischief::AddBoxButtons(scene, ui, box);
        } else {
            auto& box = o->AddComponent<HidingBox>();
            box.hidePosition = spot;
            box.hideRotation = {0.0f, spec->yaw, 0.0f};
            mischief::AddBoxButtons(scene, ui, box);
        }
        twin = !twin;
    }

    // Doors swing on their hinges from the door button.
    for (const BuiltDoor& door : house.doors) {
        door.leaf->AddComponent<Doorhandler>().hingePoint = &door.hinge->transform();
    }
    PlayerBehavior* doors = &player.cat->AddComponent<PlayerBehavior>();
    player.doorButton->onClick.AddListener([doors] { doors->OpenDoor(); }, "OpenDoor");
}

}  // namespace content
