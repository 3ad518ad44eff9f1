/*
 * Moves the story from level to level and stores how far it got. SwitchLevel starts Transition,
 * which shows a panel, stores the next level, waits and calls LoadLevel; that swaps the level
 * objects, resets the punishment counters and starts PlacePlayer. The replay paths stop running
 * routines and store the level to play, which ContinueStory reads back. While endedLevel is above
 * 0, it and not currentLevel names the level to repeat.
 */
#include "story/LevelManager.h"

#include "ads/AdsManager.h"
#include "boot/MainMenuManager.h"
#include "platform/character/CharacterController.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Slots.h"
#include "platform/prefs/PlayerPrefs.h"
#include "settings/PrefKeys.h"
#include "story/PunishmentBar.h"

namespace {

constexpr float kPlacementSettleSeconds = 0.1f;

void SetAll(const std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (const auto& object : objects) {
        if (object) object->SetActive(active);
    }
}

}  // namespace

void LevelManager::Awake() {
    engine::PublishIfFree(instance, *this);
    // Level 1 is set up whatever the store holds; the stored level is loaded by ContinueStory.
    LoadLevel(1);
}

void LevelManager::SwitchLevel(bool isCatPunished) {
    StartRoutine(Transition(isCatPunished));
}

engine::Routine LevelManager::Transition(bool isCatPunished) {
    engine::SceneObject* panel =
        isCatPunished ? catPunishmentPanel.get() : dogPunishmentPanel.get();
    if (panel != nullptr) panel->SetActive(true);
    // The level is behind the player from here on: a start from the menu goes on with the next.
    endedLevel = currentLevel;
    // Stored before the wait, so leaving while the panel shows keeps the progress. After level 3
    // this stores 4, which ContinueStory turns into level 1.
    StoreLevel(currentLevel + 1);
    co_await engine::WaitSeconds(panelDuration);
    ++currentLevel;
    // After the last level the panel stays up and waits for one of its buttons.
    if (currentLevel <= maxLevels) LoadLevel(currentLevel);
}

void LevelManager::HidePanels() {
    if (catPunishmentPanel) catPunishmentPanel->SetActive(false);
    if (dogPunishmentPanel) dogPunishmentPanel->SetActive(false);
}

void LevelManager::StoreLevel(std::int32_t level) {
    PrefKeys::Set(PrefKeys::StoryLevel, level);
    engine::PlayerPrefs::Save();
}

void LevelManager::LoadLevel(std::int32_t level) {
    HidePanels();
    endedLevel = 0;
    // Runs before the lists are read, so entries it refills are switched along with the others.
    if (restockLevel) restockLevel(level);
    SetAll(level1Objects, false);
    SetAll(level2Objects, false);
    SetAll(level3Objects, false);
    if (level == 1) SetAll(level1Objects, true);
    if (level == 2) SetAll(level2Objects, true);
    if (level == 3) SetAll(level3Objects, true);
    if (PunishmentBar::instance) PunishmentBar::instance->ResetPunishments();
    // Level n uses entry n-1 of both lists, so level 2 needs two positions and two rotations; with
    // fewer the cat stays where it is.
    const auto entries = static_cast<std::size_t>(level);
    if (player && level >= 1 && levelStartPositions.size() >= entries &&
        levelStartRotations.size() >= entries) {
        StartRoutine(PlacePlayer(level));
    }
}

engine::Routine LevelManager::PlacePlayer(std::int32_t level) {
    co_await engine::EndOfFrame();
    // Checked again, because other code has run during the wait.
    if (!player) co_return;
    // The controller is off while the cat is moved, so it does not carry it back.
    engine::Ref<engine::CharacterController> controller(
        player->GetComponent<engine::CharacterController>());
    if (controller) controller->SetEnabled(false);
    const auto index = static_cast<std::size_t>(level - 1);
    player->transform().SetPositionAndRotation(
        levelStartPositions[index],
        engine::Euler(levelStartRotations[index].x, levelStartRotations[index].y,
                      levelStartRotations[index].z));
    co_await engine::WaitSeconds(kPlacementSettleSeconds);
    if (controller) controller->SetEnabled(true);
}

void LevelManager::BackToMainMenu() {
    // A transition cut off here has already stored the next level, so the story resumes there.
    StopAllRoutines();
    HidePanels();
    if (MainMenuManager::instance) MainMenuManager::instance->ShowMenu();
}

void LevelManager::RetryGame() {
    if (AdsManager* ads = AdsManager::instance.get()) ads->ShowInterstitial("RetryGame");
    StopAllRoutines();
    // Once the panel of level 3 has timed out, currentLevel is 4 while endedLevel is still 3, the
    // level to repeat.
    if (endedLevel > 0) currentLevel = endedLevel;
    StoreLevel(currentLevel);
    // The menu's start switches the story on, and the story begins at the stored level.
    if (MainMenuManager::instance) {
        MainMenuManager::instance->StartGame();
    } else {
        ContinueStory();
    }
}

void LevelManager::ReplayLevel() {
    StopAllRoutines();
    if (endedLevel > 0) currentLevel = endedLevel;
    StoreLevel(currentLevel);
    ContinueStory();
}

void LevelManager::ContinueStory() {
    StopAllRoutines();
    std::int32_t level = PrefKeys::Get(PrefKeys::StoryLevel);
    if (level < 1 || level > maxLevels) level = 1;
    currentLevel = level;
    // Writes the corrected number back, so the store does not keep one that is out of range.
    StoreLevel(level);
    LoadLevel(level);
}
