/*
 * Turns a scene name into a build index and hands it to the loader of the shared SplashCanvases.
 * OnButtonClick runs the whole chain, while ChangeScene can be called directly with an index. The
 * analytics and interstitial steps are skipped when their managers are absent, but the splash
 * instance and its loader are required.
 */
#include "boot/SceneSwitch.h"

#include "ads/AdsManager.h"
#include "analytics/AnalyticsRouter.h"
#include "boot/SmoothLoading.h"
#include "boot/SplashCanvases.h"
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
    if (AnalyticsRouter::instance) {
        AnalyticsRouter::instance->CustomBtnEvent(
            "User going to scene: " + sceneToLoad +
            " from scene: " + engine::Scenes().GetActiveScene().name());
    }
}

void SceneSwitch::ChangeScene(int i) {
    engine::Time::SetTimeScale(1.0f);
    SplashCanvases::instance->loading->StartLoading(i);
    if (AdsManager::instance) {
        // StartLoading slides its background in before loading, so this name is still that of the
        // scene being left.
        AdsManager::instance->ShowInterstitial("SceneSwitch" +
                                               engine::Scenes().GetActiveScene().name());
    }
}

int SceneSwitch::GetSceneIndexByName(const std::string& sceneName) {
    engine::SceneManager& scenes = engine::Scenes();
    // If indices 2 and 4 both carry the name, the ascending search returns 2.
    for (int i = 0; i < scenes.sceneCountInBuildSettings(); ++i) {
        if (engine::SceneManager::NameFromPath(scenes.GetScenePathByBuildIndex(i)) == sceneName) {
            return i;
        }
    }
    engine::Log::Error("Scene '" + sceneName + "' not found in build settings!");
    // With this fallback, OnButtonClick reloads the current scene when the name is unknown.
    return scenes.GetActiveScene().buildIndex();
}
