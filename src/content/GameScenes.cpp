#include "content/GameScenes.h"

#include <optional>

#include "content/HouseBuilder.h"
#include "content/LoadingScreens.h"
#include "content/PlayerPrefab.h"
#include "content/UiKit.h"
#include "content/mischief/GrannyBuilder.h"
#include "content/mischief/MischiefMode.h"
#include "mischief/HidingSpot.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefGranny.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/ContextKeys.h"
#include "player/PlayerBehavior.h"

using namespace engine;

namespace content {

void BuildMischiefScene(Scene& scene) {
    BuildLoadingScreens(scene);
    const auto layout = LoadShippedHouse();  // nothing: the error line is written, the
                                             // scene keeps its loading screens
    if (!layout) return;
    HouseNavSettings nav;
    nav.gatedDoors = true;  // the mischief doors stop Granny
    const BuiltHouse house = BuildHouse(scene, *layout, nav);
    const Pose start = layout->starts.count("mischief") ? layout->starts.at("mischief") : Pose{};
    const PlayerRig player = BuildPlayer(scene, start);

    // The mode's own pieces: flow, screens, cutscenes, rules, listeners, doors and boxes.
    const mischief::MischiefMode mode = mischief::BuildMischiefMode(scene, *layout, house);
    mode.manager->fpc = player.controller.get();
    mode.manager->playerObjects.push_back(player.cat);
    mode.manager->playerObjects.push_back(player.controls);

    // H (or the right shoulder) hides in the box that offers it, and comes out again.
    for (SceneObject* o : house.WithRole(*layout, "hidingBox")) {
        if (auto* box = o->GetComponent<HidingSpot>()) {
            for (SceneObject* b : {box->hideButton.get(), box->comeOutButton.get()}) {
                if (b == nullptr) continue;
                player.keys->bindings.push_back(
                    {Key::H, GamepadButton::RightShoulder, b->GetComponent<Button>()});
            }
        }
    }

    // M (or the left shoulder) meows.
    if (mode.screens.meowButton) {
        player.keys->bindings.push_back(
            {Key::M, GamepadButton::LeftShoulder, mode.screens.meowButton});
    }

    PlayerBehavior* doors = &player.cat->AddComponent<PlayerBehavior>();
    player.doorButton->onClick.AddListener([doors] { doors->OpenDoor(); }, "OpenDoor");

    mischief::GrannyLinks links;
    links.cat = &player.cat->transform();
    links.playerCamera = &player.eye->transform();
    links.hidingBoxes = mode.boxes;
    if (AudioSystem* audio = AudioSystem::Current()) links.sounds = &audio->sounds();
    mode.manager->Granny = &mischief::BuildGranny(scene, *layout, links);
    mischief::BuildPunishmentPanel(scene);
    ui::MakeCutsceneFade(scene);
}

}  // namespace content
