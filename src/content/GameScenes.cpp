#include "content/GameScenes.h"

#include <optional>

#include "content/HouseBuilder.h"
#include "content/LoadingScreens.h"
#include "content/mischief/GrannyBuilder.h"
#include "platform/anim/Camera.h"
#include "platform/app/Assets.h"
#include "platform/core/Log.h"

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
    BuildHouse(scene, *layout);

    // The cat's eye sits low: the house is seen from 45 cm above the floor.
    const Pose start = layout->starts.count("mischief") ? layout->starts.at("mischief") : Pose{};
    SceneObject& eye = scene.CreateObject("Main Camera");
    eye.SetTag("MainCamera");
    eye.transform().SetPositionAndRotation(start.position + Vector3(0.0f, 0.45f, 0.0f),
                                           Euler(8.0f, start.yaw, 0.0f));
    eye.AddComponent<Camera>().fieldOfView = 70.0f;

    mischief::AddGranny(scene, *layout, eye.transform());
}

}  // namespace content
