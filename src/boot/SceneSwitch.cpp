#include "boot/SceneSwitch.h"

#include "boot/CanvasScriptSplash.h"
#include "boot/SmoothLoading.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "settings/AudioManager.h"

void SceneSwitch::OnButtonClick() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlaySFX(AudioManager::Instance->buttonClick);
    ChangeScene(GetSceneIndexByName(sceneToLoad));
    // The load has only begun, so the active scene is still the one the button is in.
    const std::string event = "User going to scene: " + sceneToLoad +
                              " from scene: " + engine::Scenes().GetActiveScene().name();
    // ANALYTICS SEAM: the router's button event (CustomBtnEvent on its scene-wide slot, when
    // the slot is filled) goes here once the analytics router is part of the build.
    static_cast<void>(event);
}

void SceneSwitch::ChangeScene(int i) {
    engine::Time::SetTimeScale(1.0f);
    CanvasScriptSplash::instance->loading->StartLoading(i);
    // ADS SEAM: the ad facade's interstitial ("SceneSwitch" + the active scene's name, when
    // its scene-wide slot is filled) goes here once the ad facade is part of the build.
}

int SceneSwitch::GetSceneIndexByName(const std::string& sceneName) {
    engine::SceneManager& scenes = engine::Scenes();
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        if (engine::SceneManager::NameFromPath(scenes.GetScenePathByBuildIndex(i)) == sceneName) {
            return i;
        }
    }
    engine::Log::Error("Scene '" + sceneName + "' not found in build settings!");
    return scenes.GetActiveScene().buildIndex();
}
