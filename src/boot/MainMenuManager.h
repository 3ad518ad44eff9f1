#pragma once
// The main menu of the story-mode scene: its objects, starting the story in place (the story
// manager is off while the menu shows), and restarting the scene through the loader.

#include <vector>

#include "boot/StoryGameplayBase.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "settings/MusicFollower.h"

class SmoothLoading;

class MainMenuManager : public engine::Behaviour, public MusicFollower {
public:
    // The scene-wide slot: a newcomer destroys the older behaviour and takes it.
    static inline engine::Ref<MainMenuManager> instance;

    std::vector<engine::Ref<engine::SceneObject>> mainMenuObjects;  // empty entries skipped
    engine::Ref<StoryGameplayBase> gameplayManager;                 // may be absent
    engine::Ref<SmoothLoading> loading;
    engine::Ref<engine::SceneObject> Sound;  // the menu's music object

    void Awake() override;
    void Start() override { ShowMenu(); }
    // A disabled menu removes itself, and with it the slot's holder.
    void OnDisable() override;

    // Music object by the sound toggle, menu objects on, story manager off, the menu banner.
    void ShowMenu();
    // Menu objects and the menu's music off, story manager on, a medium haptic.
    void StartGame();
    // An interstitial, the loader on this scene's build index, the gameplay music off.
    void RestartScene();
    void SoundOff(bool val);
    void SoundOn();

    // The menu's music plays only while the menu shows: the story has music of its own.
    void FollowMusicSetting(bool on) override { SoundOff(on && menuShown); }
    bool HoldsSceneSlot() const override { return instance.get() == this; }

private:
    bool menuShown = true;  // the menu is up (from the scene's start until a game starts)
};
