#pragma once
// The mischief scene's screens: the heads-up canvas with the task board, the current-task
// line, the task-bar, pause and meow buttons and the objective panel; the pause panel with
// the music, sound and vibration settings, the look-speed slider and the ways back to play
// and to the menu; the completion panel. The buttons are bound to the scene manager and
// the board as the scene expects. Sizes are in units of the 1920 x 1080 reference screen.

#include <string>
#include <vector>

#include "content/SoundService.h"
#include "platform/audio/SoundBank.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Selectable.h"

class UnlistedHidingBox;
class MischiefGameplay;
class HidingBox;
class MischiefTaskBoard;

namespace content::mischief {

// The six pranks, in the order the completion rules count them.
const std::vector<std::string>& MischiefTaskWordings();

struct MischiefUi {
    engine::Ref<engine::SceneObject> hud;  // a player object: hidden while cutscenes play
    engine::Ref<MischiefTaskBoard> board;
    engine::Ref<engine::SceneObject> boardPanel;  // shown while the task bar is open
    engine::Ref<engine::SceneObject> objectivePanel;
    engine::Ref<engine::SceneObject> pausePanel;
    engine::Ref<engine::SceneObject> completePanel;
    engine::Ref<engine::Slider> lookSpeed;
    engine::Ref<engine::Button> tasksOpenButton;  // shown while the task bar is closed
    engine::Ref<engine::Button> tasksCloseButton;
    engine::Ref<engine::Button> currentTaskButton;  // the pulsing one
    engine::Ref<engine::Button> pauseButton;
    engine::Ref<engine::Button> resumeButton;
    engine::Ref<engine::Button> menuButton;  // back to the main menu through the loader
    SettingsControls settings;               // the pause panel's settings, for the sound service
    engine::Ref<engine::Button> meowButton;
    engine::Ref<engine::Button> objectiveOkButton;
    engine::Ref<engine::Button> completeCloseButton;
};

// Builds the screens, puts the board (with the six pranks) on the task panel, fills the
// manager's panel, task-bar and slider fields, adds the heads-up canvas to its player
// objects and binds every button.
MischiefUi BuildMischiefUi(engine::Scene& scene, MischiefGameplay& manager);

struct BoxButtons {
    engine::Ref<engine::Button> hide;
    engine::Ref<engine::Button> comeOut;
};
// One box's own hide and come-out buttons on the heads-up canvas, bound to its calls.
BoxButtons AddBoxButtons(engine::Scene& scene, const MischiefUi& ui, HidingBox& box);
BoxButtons AddBoxButtons(engine::Scene& scene, const MischiefUi& ui, UnlistedHidingBox& box);

// The meow object (its sound plays when it is activated), the gameplay music and the
// breaking sound, from the game's sound bank.
void BuildMischiefAudio(engine::Scene& scene, MischiefGameplay& manager,
                        const engine::SoundBank& sounds);

}  // namespace content::mischief
