/*
 * Builds the mischief scene's screens in code and wires them to the objects that run them. Each
 * panel or button is recorded twice: in the returned MischiefUi for other builders, and in fields
 * of the manager or the task board, which work on them during play. Button presses go straight to
 * methods of the manager, the board, a scene switch or a hiding box. BuildMischiefUi has to run
 * before AddBoxButtons, which places its buttons on the heads-up canvas made there; the audio
 * needs only the manager.
 */
#include "content/mischief/MischiefUi.h"

#include "boot/SceneSwitch.h"
#include "content/UiKit.h"
#include "mischief/HidingBox.h"
#include "mischief/MischiefGameplay.h"
#include "mischief/MischiefTaskBoard.h"
#include "mischief/TaskProgressLabels.h"
#include "mischief/UnlistedHidingBox.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "settings/LookSpeedSlider.h"

namespace content::mischief {

using engine::Vector2;
namespace palette = ui::palette;

namespace {

// Serves as both the height of a task row and the step from one row to the next, so rows touch
// without overlapping.
constexpr float kRowHeight = 64.0f;

// The board: a title, three rows with a tick box at the end of each, and a close button.
MischiefTaskBoard& BuildBoard(engine::Scene& scene, engine::SceneObject& panel) {
    auto& board = panel.AddComponent<MischiefTaskBoard>();
    // One task per wording, none done yet, in the order of the list; a wording added there becomes
    // a task here.
    for (const std::string& wording : MischiefTaskWordings())
        board.tasks.push_back({wording, false});
    auto& progress = panel.AddComponent<TaskProgressLabels>();
    ui::MakeText(scene, panel, "BoardTitle", "Pranks", 44, palette::Marmalade, Vector2(0.5f, 1.0f),
                 Vector2(440.0f, 60.0f), Vector2(0.0f, -44.0f));
    // There are more tasks than rows, so the rows are built empty and not tied to a task here. The
    // texts, counts and ticks are appended in the same pass, which makes index r mean the same row
    // in all three lists.
    for (int r = 0; r < 3; ++r) {
        // Measured down from the panel's top edge: rows 0, 1 and 2 sit at -100, -164 and -228.
        const Vector2 offset(0.0f, -100.0f - kRowHeight * static_cast<float>(r));
        engine::Text& row = ui::MakeText(
            scene, panel, "TaskRow" + std::to_string(r), "", 34, palette::Cream,
            Vector2(0.5f, 1.0f), Vector2(400.0f, kRowHeight), offset + Vector2(-20.0f, 0.0f));
        row.alignment = engine::TextAlignment::MiddleLeft;
        board.taskTexts.emplace_back(&row);
        // The count of a counted task, between its wording and its tick.
        engine::Text& count = ui::MakeText(
            scene, panel, "TaskCount" + std::to_string(r), "", 30, palette::Marmalade,
            Vector2(0.5f, 1.0f), Vector2(90.0f, kRowHeight), offset + Vector2(135.0f, 0.0f));
        // The count's area lies over the right end of the wording's area. Aligning the wording
        // left and the count right keeps the two apart.
        count.alignment = engine::TextAlignment::MiddleRight;
        count.sceneObject().SetActive(false);
        progress.countTexts.emplace_back(&count);
        engine::Image& box =
            ui::MakeImage(scene, panel, "TickBox" + std::to_string(r), palette::Slate,
                          Vector2(0.5f, 1.0f), Vector2(44.0f), offset + Vector2(210.0f, 0.0f));
        box.raycastTarget = false;
        // The tick is a child of its box and smaller, 30 units in 44, so 7 units of the box still
        // frame it on each side. Only the tick is switched on and off; the empty box stays in
        // view.
        engine::Image& tick = ui::MakeImage(scene, box.sceneObject(), "Tick" + std::to_string(r),
                                            palette::Mint, Vector2(0.5f), Vector2(30.0f));
        tick.raycastTarget = false;
        tick.sceneObject().SetActive(false);
        board.tickImages.emplace_back(&tick.sceneObject());
    }
    return board;
}

engine::SceneObject& MakePanel(engine::Scene& scene, engine::SceneObject& parent,
                               const std::string& name, Vector2 centre, Vector2 size,
                               engine::Color colour) {
    engine::Image& face = ui::MakeImage(scene, parent, name, colour, centre, size);
    return face.sceneObject();
}

// A dimmed full-screen panel on its own canvas with a titled card in the middle.
struct Dialog {
    // The backdrop, and the parent of the card, so switching this one object shows or hides the
    // whole dialog.
    engine::SceneObject* panel;
    // Holds the title; the caller adds the dialog's own texts and buttons here.
    engine::SceneObject* card;
};
// The panel comes back active, so a caller that wants it hidden at the start must deactivate it
// once it is filled. A higher sort order draws over a lower one: pause at 30 and completion at 40
// both cover the heads-up canvas at 5.
Dialog MakeDialog(engine::Scene& scene, const std::string& name, int sortOrder, Vector2 cardSize,
                  const std::string& title, engine::Color titleColour) {
    engine::SceneObject& canvas = ui::MakeCanvas(scene, "Mischief" + name, sortOrder);
    engine::SceneObject& panel =
        ui::MakeBackdrop(scene, canvas, name + "Panel", palette::Dim).sceneObject();
    engine::SceneObject& card =
        MakePanel(scene, panel, name + "Card", Vector2(0.5f), cardSize, palette::Cream);
    ui::MakeText(scene, card, name + "Title", title, 70, titleColour, Vector2(0.5f, 0.82f),
                 Vector2(cardSize.x - 80.0f, 100.0f));
    return {&panel, &card};
}

using ui::Bind;

}  // namespace

const std::vector<std::string>& MischiefTaskWordings() {
    // Built on the first call and kept for the rest of the run, so the returned reference stays
    // valid.
    static const std::vector<std::string> wordings{
        "Break 3 vases",
        "Tear 3 cushions",
        "Break 3 plates",
        "Tear the curtain",
        "Hide in a box while Granny chases you",
        "Tear the coat",
    };
    return wordings;
}

MischiefUi BuildMischiefUi(engine::Scene& scene, MischiefGameplay& manager) {
    MischiefUi out;

    // Heads-up canvas, shown once the cutscenes are over.
    engine::SceneObject& hud = ui::MakeCanvas(scene, "MischiefHud", 5);
    out.hud = &hud;
    // Everything parented to this canvas appears and disappears with it, including the pause
    // button. The pause and completion dialogs have canvases of their own and do not depend on it.
    manager.playerObjects.emplace_back(&hud);

    engine::SceneObject& boardPanel =
        MakePanel(scene, hud, "TaskPanel", Vector2(0.15f, 0.78f), Vector2(520.0f, 330.0f),
                  engine::Color{0.09f, 0.08f, 0.14f, 0.82f});
    out.boardPanel = &boardPanel;
    MischiefTaskBoard& board = BuildBoard(scene, boardPanel);
    out.board = &board;
    board.taskPanel = &boardPanel;
    engine::Button& close =
        ui::MakeButton(scene, boardPanel, "TasksClose", "x", palette::Plum, Vector2(1.0f),
                       Vector2(64.0f), Vector2(-40.0f, -40.0f), 36);
    out.tasksCloseButton = &close;
    engine::Button& open = ui::MakeButton(scene, hud, "TasksOpen", "Tasks", palette::Plum,
                                          Vector2(0.07f, 0.92f), Vector2(200.0f, 84.0f));
    // The board starts open, so the button that opens it starts hidden; the two are meant to
    // alternate.
    open.sceneObject().SetActive(false);
    out.tasksOpenButton = &open;
    // TaskbarShow is what is seen while the board is open, TaskbarHide what is seen while it is
    // closed.
    manager.TaskbarShow = &boardPanel;
    manager.TaskbarHide = &open.sceneObject();
    Bind(open, manager, &MischiefGameplay::ShowTaskbar, "ShowTaskbar");
    Bind(close, manager, &MischiefGameplay::HideTaskbar, "HideTaskbar");

    // The current-task line on a bar at the top, its button at the bar's left end.
    engine::Image& bar =
        ui::MakeImage(scene, hud, "CurrentTaskBar", engine::Color{0.09f, 0.08f, 0.14f, 0.82f},
                      Vector2(0.55f, 0.93f), Vector2(820.0f, 88.0f));
    bar.raycastTarget = false;
    engine::Text& line =
        ui::MakeText(scene, bar.sceneObject(), "CurrentTask", "", 40, palette::Cream, Vector2(0.5f),
                     Vector2(700.0f, 80.0f), Vector2(40.0f, 0.0f));
    board.secondaryTaskText = &line;
    // Anchored to the bar's left edge, the button covers 10 to 82 units from it. The text, 700
    // wide and shifted 40 right of the centre of the 820-unit bar, starts at 100, which leaves a
    // gap of 18.
    engine::Button& pulse =
        ui::MakeButton(scene, bar.sceneObject(), "CurrentTaskButton", "!", palette::Marmalade,
                       Vector2(0.0f, 0.5f), Vector2(72.0f), Vector2(46.0f, 0.0f));
    out.currentTaskButton = &pulse;
    // The board gets the button's scene object, while the press is bound through the Button
    // component.
    board.secondaryTaskButton = &pulse.sceneObject();
    Bind(pulse, board, &MischiefTaskBoard::OnSecondaryTaskButtonPressed,
         "OnSecondaryTaskButtonPressed");

    engine::Button& pause = ui::MakeButton(scene, hud, "Pause", "II", palette::Slate,
                                           Vector2(0.95f, 0.92f), Vector2(96.0f));
    out.pauseButton = &pause;
    Bind(pause, manager, &MischiefGameplay::PauseOn, "PauseOn");
    engine::Button& meow =
        ui::MakeThumbButton(scene, hud, "Meow", "Meow", "M", palette::Marmalade, ui::thumb::Meow);
    out.meowButton = &meow;
    Bind(meow, manager, &MischiefGameplay::MeowSoundOn, "MischiefGameplay.MeowSoundOn");

    // The objective, shown over the heads-up display when play begins.
    const ui::ObjectiveCard objective = ui::MakeObjectiveCard(
        scene, hud, "", Vector2(980.0f, 520.0f), "Mischief time!",
        "Finish every prank on the board. Every noise brings Granny running, so hide in a box "
        "when she chases you!",
        38, Vector2(860.0f, 220.0f));
    out.objectivePanel = objective.panel;
    manager.ObjectivePanel = objective.panel;
    out.objectiveOkButton = objective.ok;
    // The card's button is dereferenced without a test, so MakeObjectiveCard has to supply one.
    Bind(*objective.ok, manager, &MischiefGameplay::ObjPanel, "MischiefGameplay.ObjPanel");

    // Pause panel over everything: the settings, the look speed, and the ways on.
    const Dialog pauseDialog =
        MakeDialog(scene, "Pause", 30, Vector2(820.0f, 900.0f), "Paused", palette::Ink);
    engine::SceneObject& pausePanel = *pauseDialog.panel;
    engine::SceneObject& card = *pauseDialog.card;
    out.pausePanel = &pausePanel;
    manager.PausePanel = &pausePanel;
    // Kept in the result because BuildMischiefMode hands these controls to the sound service;
    // nothing is bound to them here.
    out.settings = MakeSettingsToggles(scene, card, 0.71f, 0.12f);
    engine::Slider& look =
        ui::MakeSlider(scene, card, "LookSpeed", "Look speed", Vector2(0.5f, 0.34f), Vector2(0.0f));
    // The one look-speed setting of every scene, not a speed of this scene's own.
    look.sceneObject().AddComponent<LookSpeedSlider>().slider = &look;
    out.lookSpeed = &look;
    // Resume and Menu share one anchor and are shifted 180 units either way. At 320 wide each,
    // that leaves 40 between them and 70 to each side of the 820-unit card.
    engine::Button& resume =
        ui::MakeButton(scene, card, "Resume", "Resume", palette::Mint, Vector2(0.5f, 0.12f),
                       Vector2(320.0f, 100.0f), Vector2(-180.0f, 0.0f));
    out.resumeButton = &resume;
    Bind(resume, manager, &MischiefGameplay::PauseOff, "PauseOff");
    // Back to the menu through the loader, which runs game time again first.
    engine::Button& menu =
        ui::MakeButton(scene, card, "Menu", "Menu", palette::Marmalade, Vector2(0.5f, 0.12f),
                       Vector2(320.0f, 100.0f), Vector2(180.0f, 0.0f));
    out.menuButton = &menu;
    auto& toMenu = menu.sceneObject().AddComponent<SceneSwitch>();
    // The scene is found by this name, so it has to change along with the scene's own.
    toMenu.sceneToLoad = "StoryModeScene";
    Bind(menu, toMenu, &SceneSwitch::OnButtonClick, "SceneSwitch.OnButtonClick");
    // MakeDialog leaves the panel showing, so it is put away here, after its contents are built
    // and bound.
    pausePanel.SetActive(false);

    // Completion panel: the board pauses the game on it when the last prank is done.
    const Dialog doneDialog = MakeDialog(scene, "Complete", 40, Vector2(900.0f, 520.0f),
                                         "All pranks done!", palette::Marmalade);
    engine::SceneObject& done = *doneDialog.panel;
    engine::SceneObject& doneCard = *doneDialog.card;
    out.completePanel = &done;
    // This panel belongs to the board, not the manager, which is why its close button is bound to
    // the board too.
    board.completePanel = &done;
    ui::MakeText(scene, doneCard, "CompleteText",
                 "What a mess. Granny will be cleaning for a week.", 38, palette::Ink,
                 Vector2(0.5f, 0.5f), Vector2(820.0f, 140.0f));
    engine::Button& closeDone =
        ui::MakeButton(scene, doneCard, "CompleteClose", "Close", palette::Mint,
                       Vector2(0.5f, 0.16f), Vector2(320.0f, 100.0f));
    out.completeCloseButton = &closeDone;
    Bind(closeDone, board, &MischiefTaskBoard::CompletePanelOff, "CompletePaneloff");
    done.SetActive(false);

    return out;
}

namespace {
// Shared by both kinds of hiding box, which need no common base: Box only has to offer name(), the
// two button fields and the two methods passed in.
template <class Box>
BoxButtons MakeBoxButtons(engine::Scene& scene, const MischiefUi& screens, Box& box,
                          void (Box::*enter)(), void (Box::*exit)(), const char* enterName,
                          const char* exitName) {
    BoxButtons out;
    // Without the canvas both returned references are empty and the box's own button fields stay
    // as they were.
    if (!screens.hud) return out;
    engine::SceneObject& hud = *screens.hud;
    engine::Button& hide = ui::MakeThumbButton(scene, hud, box.name() + "Hide", "Hide", "H",
                                               palette::Plum, ui::thumb::Hide);
    // Takes the same place and the same key as the hide button, so the two are alternatives and
    // only one should show at a time. The box's name in the object names tells one box's pair from
    // another's.
    engine::Button& comeOut = ui::MakeThumbButton(scene, hud, box.name() + "ComeOut", "Come out",
                                                  "H", palette::Plum, ui::thumb::Hide, 34);
    Bind(hide, box, enter, enterName);
    Bind(comeOut, box, exit, exitName);
    // The box receives the scene objects, the caller the Button components of the same two
    // buttons.
    box.hideButton = &hide.sceneObject();
    box.comeOutButton = &comeOut.sceneObject();
    out.hide = &hide;
    out.comeOut = &comeOut;
    return out;
}
}  // namespace

BoxButtons AddBoxButtons(engine::Scene& scene, const MischiefUi& screens, HidingBox& box) {
    return MakeBoxButtons(scene, screens, box, &HidingBox::EnterHiding, &HidingBox::ExitHiding,
                          "EnterHiding", "ExitHiding");
}

// The labels differ from the method names here, but the calls bound are still EnterHiding and
// ExitHiding.
BoxButtons AddBoxButtons(engine::Scene& scene, const MischiefUi& screens, UnlistedHidingBox& box) {
    return MakeBoxButtons(scene, screens, box, &UnlistedHidingBox::EnterHiding,
                          &UnlistedHidingBox::ExitHiding, "EnterHiding01", "ExitHiding02");
}

void BuildMischiefAudio(engine::Scene& scene, MischiefGameplay& manager,
                        const engine::SoundBank& sounds) {
    engine::SceneObject& meow = scene.CreateObject("MeowSound");
    auto& meowSource = meow.AddComponent<engine::AudioSource>();
    meowSource.clip = sounds.Get(engine::SoundNames::kMeow);
    // Activating the object is what sounds the meow, so it has to start inactive or the scene
    // would open with one.
    meow.SetActive(false);
    manager.MeowSound = &meow;

    engine::SceneObject& music = scene.CreateObject("GameplayBGM");
    auto& musicSource = music.AddComponent<engine::AudioSource>();
    musicSource.clip = sounds.Get(engine::SoundNames::kGameplayMusic);
    // Looped so that the music lasts as long as play does; unlike the meow, its object is left
    // active here.
    musicSource.loop = true;
    manager.GameplayBGM = &music;

    // Only the clip is handed over: no object or audio source is made for the breaking sound.
    manager.throwSound = sounds.Get(engine::SoundNames::kBreak);
}

}  // namespace content::mischief
