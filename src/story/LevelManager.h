#pragma once
// The three levels of story play in the same house: each level's own objects and the cat's
// start pose. A level ends on a pet's third capture; its punishment panel shows for
// `panelDuration` seconds and then the next level loads. The level reached is stored, so a
// story game begun from the menu continues there.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace engine {
class SceneObject;
}

class LevelManager : public engine::Behaviour {
public:
    static inline engine::Ref<LevelManager> instance;  // the first created keeps it

    std::int32_t currentLevel = 1;
    std::int32_t maxLevels = 3;
    float panelDuration = 5.0f;  // seconds of game time
    engine::Ref<engine::SceneObject> player;
    std::vector<engine::Vector3> levelStartPositions;     // entry n-1 for level n
    std::vector<engine::Vector3> levelStartRotations;     // Euler degrees about x, y, z
    engine::Ref<engine::SceneObject> catPunishmentPanel;  // optional
    engine::Ref<engine::SceneObject> dogPunishmentPanel;  // optional
    std::vector<engine::Ref<engine::SceneObject>> level1Objects;
    std::vector<engine::Ref<engine::SceneObject>> level2Objects;
    std::vector<engine::Ref<engine::SceneObject>> level3Objects;
    // Optional: puts back a level's broken things before the level is shown, so a level played
    // again (a retry, a story begun anew) is whole. Given the level number, it may refill the
    // level's list above.
    std::function<void(std::int32_t level)> restockLevel;

    void Awake() override;

    void SwitchLevel(bool isCatPunished);
    void LoadLevel(std::int32_t level);
    // Hides the punishment panels, stops a transition under way and shows the menu.
    void BackToMainMenu();
    // An interstitial, then the level that just ended (or the one being played) again.
    void RetryGame();
    // The level that just ended (or the one being played) starts again.
    void ReplayLevel();
    // Loads the stored level (level 1 for a new or a finished story) with fresh counters.
    void ContinueStory();

private:
    void HidePanels();
    void StoreLevel(std::int32_t level);

    engine::Routine Transition(bool isCatPunished);
    engine::Routine PlacePlayer(std::int32_t level);

    std::int32_t endedLevel = 0;  // the level whose panel is up; 0 while one is played
};
