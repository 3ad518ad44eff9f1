/*
 * Builds all of story play in one pass: house and doors, the cat's rig, opening shots, errands,
 * heads-up display, punishment bar, levels, hiding boxes, the dog and Granny. BuildStoryPlay
 * creates the main components and hands them to the helpers, which make cameras, panels and
 * buttons, store them in the components' fields and bind the clicks back to their methods. Panels,
 * shots and errand buttons that belong to a later moment are built at once and left switched off.
 * Order counts: the display comes before its widgets, the errand buttons before their keys, and
 * the boxes and the dog before Granny, whose builder takes them.
 */
#include "content/story/StoryPlay.h"

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "boot/MainMenuManager.h"
#include "content/BreakEffects.h"
#include "content/HouseBuilder.h"
#include "content/PlayerPrefab.h"
#include "content/SoundService.h"
#include "content/UiKit.h"
#include "content/mischief/MischiefUi.h"
#include "content/story/StoryPets.h"
#include "mischief/CutsceneCaption.h"
#include "mischief/DoorHandler.h"
#include "mischief/HidingBox.h"
#include "mischief/TaskCheckManager.h"
#include "platform/anim/Camera.h"
#include "platform/anim/PlayableDirector.h"
#include "platform/anim/Timeline.h"
#include "platform/app/Assets.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "platform/character/FirstPersonController.h"
#include "platform/core/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "player/CatController.h"
#include "player/ContextKeys.h"
#include "player/PlayerBehavior.h"
#include "story/DogMovement.h"
#include "story/DoorOpener.h"
#include "story/LevelManager.h"
#include "story/PunishmentBar.h"
#include "story/StoryGameplay.h"
#include "story/StoryGranny.h"
#include "story/StoryTaskBoard.h"
#include "story/TaskManager.h"

namespace content::story {

using engine::Vector2;
using engine::Vector3;
namespace palette = ui::palette;

namespace {

constexpr float kEyeHeight = 1.5f;       // metres: the cutscene cameras film at a grown-up's height
// The captions of both closing cutscenes run to 6.2 seconds, just inside this length, so a shorter
// one means moving their times too.
constexpr float kClosingSeconds = 6.3f;  // the punishment bar's closing cutscenes last this long

using ui::Bind;

// Times are in seconds from the start of the shot. The text is a plain pointer that nothing here
// frees; the callers pass string literals, which last as long as the program.
struct Caption {
    float start;
    float end;
    const char* text;
};

// A cutscene: a camera flying from `from` to `to` while it looks at `focus`, with captions.
// It starts inactive; activating it plays its timeline.
engine::SceneObject& BuildShot(engine::Scene& scene, const std::string& name, float seconds,
                               Vector3 from, Vector3 to, Vector3 focus,
                               const std::vector<Caption>& captions) {
    // The camera and the caption overlay both hang under this root, so switching the one object on
    // or off covers the whole shot.
    engine::SceneObject& root = scene.CreateObject(name);
    engine::SceneObject& eye = scene.CreateObject(name + "Camera", &root.transform());
    auto& camera = eye.AddComponent<engine::Camera>();
    camera.priority = 100;

    // The director's shared pointer keeps the timeline alive after this function returns; `path`
    // and `lines` are just references used to fill it.
    auto timeline = std::make_shared<engine::Timeline>(seconds);
    engine::CameraPathTrack& path = timeline->AddCameraPath(eye.transform());
    // Each key gets a rotation worked out from its own end of the flight, so the aim at `focus` is
    // exact at the start and at the end. Neither `from` nor `to` may equal `focus`, as the
    // direction between them would then have no length.
    path.AddKey(0.0f, from, engine::LookRotation(focus - from));
    path.AddKey(seconds, to, engine::LookRotation(focus - to));
    engine::CaptionTrack& lines = timeline->AddCaptions();
    for (const Caption& c : captions) lines.AddCaption(c.start, c.end, c.text);
    auto& director = root.AddComponent<engine::PlayableDirector>();
    director.timeline = timeline;
    director.cutsceneCamera = &camera;

    engine::SceneObject& overlay = ui::MakeCanvas(scene, name + "Overlay", 20);
    overlay.transform().SetParent(&root.transform(), false);
    engine::Image& band = ui::MakeImage(scene, overlay, "CaptionBand", palette::Dim,
                                        Vector2(0.5f, 0.27f), Vector2(1500.0f, 120.0f));
    // The band is wide and only there to be read, so it must not catch taps meant for what lies
    // behind it.
    band.raycastTarget = false;
    engine::Text& label = ui::MakeText(scene, band.sceneObject(), "Caption", "", 44, palette::Cream,
                                       Vector2(0.5f), Vector2(1440.0f, 110.0f));
    auto& caption = overlay.AddComponent<CutsceneCaption>();
    caption.director = &director;
    caption.label = &label;
    // Switched off last, when camera, timeline and captions are all joined up; callers keep the
    // returned root and activate it when the shot is due.
    root.SetActive(false);
    return root;
}

// Looks in the layout first and gives the centre of the first object of that name; failing that,
// it takes the position of the built object. A name found in neither gives the origin without a
// warning, and a shot aimed there is still built, around (0, 0, 0).
Vector3 At(const HouseLayout& layout, const BuiltHouse& house, const std::string& name) {
    for (const LayoutObject& o : layout.objects) {
        if (o.name == name) return CentreOf(o);
    }
    if (engine::SceneObject* o = house.Object(name)) return o->transform().position();
    return Vector3(0.0f);
}

// Hides nothing: it looks the object up and returns it as it stands. A missing one is logged and
// comes back as null, so a caller that uses the result at once has to test it, as BuildErrands
// does with the milk bottle.
engine::SceneObject* Hidden(const BuiltHouse& house, const std::string& name) {
    engine::SceneObject* o = house.Object(name);
    if (o == nullptr) engine::Log::Warning("Story object " + name + " is not in the house");
    return o;
}

// Builds the two opening shots from a table and hands them to the manager in playing order.
void BuildOpening(engine::Scene& scene, StoryGameplay& manager, const HouseLayout& layout,
                  const BuiltHouse& house) {
    const Vector3 toddler = At(layout, house, "Toddler");
    const Vector3 baby = At(layout, house, "Baby");
    // Lifts the camera, not the focus, so the shots look down at their subject. With the toddler
    // at (4, 0, 3) the camera starts at (6.5, 1.5, 0.5) and ends at (5, 1.1, 2), closing in from
    // about 3.5 to 1.4 metres across the floor.
    const Vector3 up(0.0f, kEyeHeight, 0.0f);
    struct Opening {
        const char* name;
        float seconds;
        Vector3 from, to, focus;
        std::vector<Caption> captions;
    };
    // The captions of a shot leave a short gap, 2.9 to 3.1, so that two lines never show together,
    // and the last one ends before the 6 seconds are up.
    const Opening shots[] = {
        {"StoryIntro",
         6.0f,
         toddler + up + Vector3(2.5f, 0.0f, -2.5f),
         toddler + up + Vector3(1.0f, -0.4f, -1.0f),
         toddler,
         {{0.2f, 2.9f, "Granny is looking after the grandchildren today."},
          {3.1f, 5.8f, "The little one is wide awake and should be in bed."}}},
        {"StoryBaby",
         6.0f,
         baby + up + Vector3(-2.5f, 0.0f, -2.0f),
         baby + up + Vector3(-1.2f, -0.5f, -0.8f),
         baby,
         {{0.2f, 2.9f, "And the baby will want his milk soon."},
          {3.1f, 5.8f, "Help out, cat - and keep out of Granny's way."}}},
    };
    for (const Opening& s : shots) {
        engine::SceneObject& shot =
            BuildShot(scene, s.name, s.seconds, s.from, s.to, s.focus, s.captions);
        // `cutscenes` and `cutsceneDurations` run side by side: entry n of one belongs to entry n
        // of the other, so both are pushed for each shot.
        manager.cutscenes.emplace_back(&shot);
        manager.cutsceneDurations.push_back(s.seconds);
    }
}

// Gives the errands their shots, the house objects they work on, and one button each. The shots
// come from positions, which always have a value, while the objects may be null if the house lacks
// them.
void BuildErrands(engine::Scene& scene, TaskManager& errands, engine::SceneObject& hud,
                  const HouseLayout& layout, const BuiltHouse& house) {
    const Vector3 up(0.0f, kEyeHeight, 0.0f);
    // These are copies taken while building: the camera paths stay where they are even if the
    // furniture or the children are moved later.
    const Vector3 bed = At(layout, house, "Toddler bed");
    const Vector3 kitchen = At(layout, house, "Kitchen waypoint");
    const Vector3 baby = At(layout, house, "Baby bed");
    // The three errand shots last 7, 3.5 and 9 seconds, and each one's last caption ends 0.2
    // seconds before its shot does. Lengthening a caption needs the same change to the shot.
    errands.bedCutscene = &BuildShot(
        scene, "BedCutscene", 7.0f, bed + up + Vector3(2.0f, 0.2f, -2.5f),
        bed + up + Vector3(1.0f, -0.3f, -1.2f), bed,
        {{0.2f, 3.4f, "Into bed he goes. Granny tucks him in."}, {3.6f, 6.8f, "Sleep tight!"}});
    errands.kitchenCutscene =
        &BuildShot(scene, "KitchenCutscene", 3.5f, kitchen + up + Vector3(-2.0f, 0.0f, 1.5f),
                   kitchen + up + Vector3(-1.0f, -0.4f, 0.8f), kitchen,
                   {{0.2f, 3.3f, "The milk bottle is warm and ready."}});
    errands.babyRoomCutscene =
        &BuildShot(scene, "BabyRoomCutscene", 9.0f, baby + up + Vector3(-2.5f, 0.0f, -2.0f),
                   baby + up + Vector3(-1.0f, -0.4f, -1.0f), baby,
                   {{0.2f, 4.4f, "The baby drinks his milk and dozes off."},
                    {4.6f, 8.8f, "What a helpful cat you are!"}});

    errands.toddler = Hidden(house, "Toddler");
    errands.baby = Hidden(house, "Baby");
    errands.BabyFeeder = Hidden(house, "Milk bottle");
    // The bottle stays out of sight at first. The test is needed because Hidden returns null for a
    // house without one.
    if (errands.BabyFeeder) errands.BabyFeeder->SetActive(false);
    errands.bedWaypoint = Hidden(house, "Bed waypoint");
    errands.kitchenWaypoint = Hidden(house, "Kitchen waypoint");
    errands.babyRoomWaypoint = Hidden(house, "Baby room waypoint");

    // The toddler on the cat's back, as the heads-up display tells it.
    engine::Text& carried = ui::MakeText(scene, hud, "CarryingToddler", "Carrying the toddler", 40,
                                         palette::Cream, Vector2(0.5f, 0.3f), Vector2(700, 60));
    carried.sceneObject().SetActive(false);
    // Despite its name, `babyBoy` receives the object of this label, not the body of either child.
    errands.babyBoy = &carried.sceneObject();

    // One row per errand: `slot` points at the field of `errands` that will hold the finished
    // button, and `play` is the method its click runs.
    struct ErrandButton {
        const char* name;
        const char* caption;
        engine::Ref<engine::SceneObject>* slot;
        void (TaskManager::*play)();
    };
    const ErrandButton buttons[] = {
        {"BedButton", "PUT TO BED", &errands.bedButton, &TaskManager::PlayBedCutscene},
        {"KitchenButton", "TAKE MILK", &errands.kitchenButton, &TaskManager::PlayKitchenCutscene},
        {"BabyRoomButton", "FEED BABY", &errands.babyRoomButton,
         &TaskManager::PlayBabyRoomCutscene},
    };
    for (const ErrandButton& b : buttons) {
        // All three buttons take the same place on the display and show the same E, which works as
        // long as just one of them is on at a time.
        engine::Button& button = ui::MakeThumbButton(scene, hud, b.name, b.caption, "E",
                                                     palette::Mint, ui::thumb::Errand, 34);
        // The listener's label is made from the button's name, not the method's: the first row
        // gives "TaskManager.BedButton" though the click runs PlayBedCutscene.
        Bind(button, errands, b.play, std::string("TaskManager.") + b.name);
        button.sceneObject().SetActive(false);
        *b.slot = &button.sceneObject();
    }
}

// Makes the errand list, the button it folds away to, and the panel shown when the errands are
// done. The list and its button belong to the display and vanish with it; the final panel has a
// canvas of its own.
StoryTaskBoard& BuildBoard(engine::Scene& scene, StoryGameplay& manager, engine::SceneObject& hud) {
    engine::Image& panel = ui::MakeImage(scene, hud, "StoryTaskPanel", palette::Dim,
                                         Vector2(0.16f, 0.8f), Vector2(560, 240));
    auto& board = panel.sceneObject().AddComponent<StoryTaskBoard>();
    board.taskPanel = &panel.sceneObject();
    for (int i = 0; i < 3; ++i) {
        // Rows go down the panel at heights 0.8, 0.5 and 0.2 for i = 0, 1 and 2. A fourth row
        // would land at -0.1, below the panel.
        const float y = 0.8f - 0.3f * static_cast<float>(i);
        engine::Text& line =
            ui::MakeText(scene, panel.sceneObject(), "TaskLine" + std::to_string(i), "", 30,
                         palette::Cream, Vector2(0.55f, y), Vector2(460, 60));
        // `taskTexts` and `tickImages` are filled in the same pass, so index i means the same row
        // in both.
        board.taskTexts.emplace_back(&line);
        engine::Text& tick =
            ui::MakeText(scene, panel.sceneObject(), "Tick" + std::to_string(i), "v", 40,
                         palette::Mint, Vector2(0.07f, y), Vector2(50, 60));
        board.tickImages.emplace_back(&tick.sceneObject());
    }
    // The board folds away to a button and back.
    engine::Button& fold =
        ui::MakeButton(scene, panel.sceneObject(), "StoryTasksClose", "x", palette::Plum,
                       Vector2(1.0f), Vector2(56.0f), Vector2(-34.0f, -34.0f), 32);
    // This button hangs on the display rather than on the panel, since it has to be there when the
    // panel is switched off.
    engine::Button& unfold = ui::MakeButton(scene, hud, "StoryTasksOpen", "Tasks", palette::Plum,
                                            Vector2(0.07f, 0.92f), Vector2(200.0f, 84.0f));
    unfold.sceneObject().SetActive(false);
    // The names need care: `TaskbarShow` is the open panel, and `TaskbarHide` is the small button
    // that takes its place.
    manager.TaskbarShow = &panel.sceneObject();
    manager.TaskbarHide = &unfold.sceneObject();
    Bind(fold, manager, &StoryGameplay::HideTaskbar, "StoryGameplay.HideTaskbar");
    Bind(unfold, manager, &StoryGameplay::ShowTaskbar, "StoryGameplay.ShowTaskbar");

    engine::SceneObject& done = ui::MakeCanvas(scene, "StoryCompleteCanvas", 30);
    engine::Image& dim = ui::MakeBackdrop(scene, done, "StoryCompletePanel", palette::Dim);
    ui::MakeText(scene, dim.sceneObject(), "StoryCompleteTitle", "All errands done!", 90,
                 palette::Marmalade, Vector2(0.5f, 0.62f), Vector2(1400, 140));
    // OK and MENU share an anchor and stand 220 to either side of it; at 360 wide that leaves 80
    // between them.
    engine::Button& close =
        ui::MakeButton(scene, dim.sceneObject(), "StoryCompleteClose", "OK", palette::Mint,
                       Vector2(0.5f, 0.38f), Vector2(360, 120), Vector2(-220.0f, 0.0f));
    Bind(close, board, &StoryTaskBoard::CompletePanelOff, "StoryTaskBoard.CompletePanelOff");
    // The way out once the errands are done: the panel closes and the menu comes back.
    engine::Button& out =
        ui::MakeButton(scene, dim.sceneObject(), "StoryCompleteMenu", "MENU", palette::Slate,
                       Vector2(0.5f, 0.38f), Vector2(360, 120), Vector2(220.0f, 0.0f));
    engine::Ref<StoryTaskBoard> boardRef(&board);
    engine::Ref<StoryGameplay> managerRef(&manager);
    // One click does two things, so it gets a listener of its own in place of Bind. Each reference
    // is tested separately: a missing board does not stop the return to the menu.
    out.onClick.AddListener(
        [boardRef, managerRef] {
            if (boardRef) boardRef->CompletePanelOff();
            if (managerRef) managerRef->BackToMenu();
        },
        "StoryTaskBoard.CompletePanelOff+StoryGameplay.BackToMenu");
    dim.sceneObject().SetActive(false);
    board.completePanel = &dim.sceneObject();
    return board;
}

// The objective of story play, over the heads-up display when the cat first gets control.
void BuildObjective(engine::Scene& scene, StoryGameplay& manager, engine::SceneObject& hud) {
    // The card brings its own OK button and panel. The click goes to the manager, which also gets
    // the panel, so both have to come from the same card.
    const ui::ObjectiveCard card = ui::MakeObjectiveCard(
        scene, hud, "Story", Vector2(1000.0f, 520.0f), "Granny needs a paw",
        "Do the errands on the board. Granny comes running at every crash, and three catches of "
        "the cat or the dog end the level - hide in a box when she chases!",
        36, Vector2(900.0f, 230.0f));
    Bind(*card.ok, manager, &StoryGameplay::ObjPanel, "StoryGameplay.ObjPanel");
    manager.ObjectivePanel = card.panel;
}

// Pause and meow sit on the display and disappear with it. The pause panel and the skip button
// have canvases of their own, because the display is off at the start and during cutscenes.
void BuildControls(engine::Scene& scene, StoryGameplay& manager, engine::SceneObject& hud) {
    engine::Button& pause =
        ui::MakeButton(scene, hud, "StoryPause", "II", palette::Slate, Vector2(1.0f, 1.0f),
                       Vector2(110.0f), Vector2(-80.0f, -80.0f), 52);
    Bind(pause, manager, &StoryGameplay::PauseOn, "StoryGameplay.PauseOn");
    engine::Button& meow = ui::MakeButton(scene, hud, "StoryMeowButton", "Meow", palette::Marmalade,
                                          Vector2(0.93f, 0.36f), Vector2(170.0f, 100.0f));
    Bind(meow, manager, &StoryGameplay::MeowSoundOn, "StoryGameplay.MeowSoundOn");

    // The numbers given to MakeCanvas step up from 10 for the display through 20 for captions, 25
    // for skip, 30 and 32 for the end panels to 40 here. Choose the number of a new canvas against
    // these.
    engine::SceneObject& top = ui::MakeCanvas(scene, "StoryPauseCanvas", 40);
    engine::Image& dim = ui::MakeBackdrop(scene, top, "StoryPausePanel", palette::Dim);
    engine::Image& card = ui::MakeImage(scene, dim.sceneObject(), "StoryPauseCard", palette::Cream,
                                        Vector2(0.5f), Vector2(860.0f, 700.0f));
    engine::SceneObject& c = card.sceneObject();
    ui::MakeText(scene, c, "StoryPausedTitle", "Paused", 80, palette::Ink, Vector2(0.5f, 0.87f),
                 Vector2(800, 120));
    engine::Slider& look = ui::MakeSlider(scene, c, "StoryLookSpeed", "Look speed",
                                          Vector2(0.5f, 0.66f), Vector2(0.0f));
    // The limits go in before the value, so that the value is set against the real range of 0.2 to
    // 3.
    look.SetMinValue(0.2f);
    look.SetMaxValue(3.0f);
    // Takes the controller's present speed, so `manager.fpc` must be filled before this runs;
    // without a controller the slider starts at 1. Setting it quietly keeps the build from
    // counting as a change by the player.
    look.SetValueWithoutNotify(manager.fpc ? manager.fpc->RotationSpeed : 1.0f);
    manager.playerRotationS = &look;
    engine::Ref<StoryGameplay> managerRef(&manager);
    // The new value is not passed on, since SetPlayerRotationSpeed takes none; the manager has the
    // slider itself in `playerRotationS`.
    look.onValueChanged.AddListener(
        [managerRef](float) {
            if (managerRef) managerRef->SetPlayerRotationSpeed();
        },
        "StoryGameplay.SetPlayerRotationSpeed");
    engine::Button& resume = ui::MakeButton(scene, c, "StoryResume", "RESUME", palette::Mint,
                                            Vector2(0.5f, 0.42f), Vector2(420, 110));
    Bind(resume, manager, &StoryGameplay::PauseOff, "StoryGameplay.PauseOff");
    engine::Button& restart =
        ui::MakeButton(scene, c, "StoryRestart", "RESTART", palette::Marmalade,
                       Vector2(0.5f, 0.18f), Vector2(360, 110), Vector2(-200.0f, 0.0f));
    Bind(restart, manager, &StoryGameplay::RestartScene, "StoryGameplay.RestartScene");
    engine::Button& menu =
        ui::MakeButton(scene, c, "StoryPauseMenu", "MENU", palette::Slate, Vector2(0.5f, 0.18f),
                       Vector2(360, 110), Vector2(200.0f, 0.0f));
    Bind(menu, manager, &StoryGameplay::BackToMenu, "StoryGameplay.BackToMenu");
    dim.sceneObject().SetActive(false);
    manager.PausePanel = &dim.sceneObject();

    engine::SceneObject& skipCanvas = ui::MakeCanvas(scene, "StorySkipCanvas", 25);
    engine::Button& skip = ui::MakeButton(scene, skipCanvas, "StorySkip", "SKIP", palette::Slate,
                                          Vector2(0.93f, 0.92f), Vector2(200, 90));
    Bind(skip, manager, &StoryGameplay::SkipCutscenes, "StoryGameplay.SkipCutscenes");
    skip.sceneObject().SetActive(false);
    manager.skipButton = &skip.sceneObject();
}

// The panel a level ends on, with its way back to the menu and its retry.
engine::SceneObject& BuildLevelPanel(engine::Scene& scene, LevelManager& levels,
                                     const std::string& name, const std::string& line) {
    // `name` begins the name of every object made here, so the cat's and the dog's panels stay
    // apart in the scene. The canvas stays on; what is switched off and returned is the panel
    // within it.
    engine::SceneObject& canvas = ui::MakeCanvas(scene, name + "Canvas", 32);
    engine::Image& dim = ui::MakeBackdrop(scene, canvas, name, palette::Dim);
    engine::SceneObject& panel = dim.sceneObject();
    ui::MakeText(scene, panel, name + "Line", line, 70, palette::Cream, Vector2(0.5f, 0.64f),
                 Vector2(1500, 140));
    engine::Button& menu =
        ui::MakeButton(scene, panel, name + "Menu", "MENU", palette::Slate, Vector2(0.5f, 0.36f),
                       Vector2(360, 120), Vector2(-220.0f, 0.0f));
    Bind(menu, levels, &LevelManager::BackToMainMenu, "LevelManager.BackToMainMenu");
    engine::Button& retry =
        ui::MakeButton(scene, panel, name + "Retry", "RETRY", palette::Mint, Vector2(0.5f, 0.36f),
                       Vector2(360, 120), Vector2(220.0f, 0.0f));
    Bind(retry, levels, &LevelManager::RetryGame, "LevelManager.RetryGame");
    panel.SetActive(false);
    return panel;
}

// Draws the bar on the display and returns the behaviour that moves its two markers. The caller
// still has to fill in the closing cutscenes and the objects to hide.
PunishmentBar& BuildBar(engine::Scene& scene, engine::SceneObject& hud) {
    engine::Image& track = ui::MakeImage(scene, hud, "PunishmentBar", palette::Slate,
                                         Vector2(0.5f, 0.94f), Vector2(640, 24));
    // The bar's behaviour stands outside the heads-up canvas it hides during a capture
    // cutscene: the closing cutscene of a third capture starts from it at that moment.
    auto& bar = scene.CreateObject("Punishments").AddComponent<PunishmentBar>();
    // Four stops, at x = -300, -100, 100 and 300, are enough for a start and three captures. The
    // cat's lie 22 above the middle of the track and the dog's 22 below, so the markers never
    // cover each other.
    for (int i = 0; i < 4; ++i) {
        const float x = -300.0f + 200.0f * static_cast<float>(i);
        bar.catPositions.emplace_back(x, 22.0f, 0.0f);
        bar.dogPositions.emplace_back(x, -22.0f, 0.0f);
    }
    // Both markers are placed on their first stop by hand, so a change to the stops above has to
    // be repeated in these offsets.
    bar.catImage = &ui::MakeImage(scene, track.sceneObject(), "CatMarker", palette::Marmalade,
                                  Vector2(0.5f), Vector2(36.0f), Vector2(-300.0f, 22.0f));
    bar.dogImage = &ui::MakeImage(scene, track.sceneObject(), "DogMarker", palette::Cream,
                                  Vector2(0.5f), Vector2(36.0f), Vector2(-300.0f, -22.0f));
    return bar;
}

// Granny opens the shut doors on her way, with the door's sound where she stands.
void AddDoorOpener(StoryGranny& granny, const std::vector<engine::Ref<DoorHandler>>& doors) {
    auto& opener = granny.sceneObject().AddComponent<DoorOpener>();
    // Takes over the agent Granny already has, so this must run after BuildStoryGranny.
    opener.agent = granny.agent;
    opener.doors = doors;
    auto& sound = granny.sceneObject().AddComponent<engine::AudioSource>();
    sound.clip = GameSounds().Get(engine::SoundNames::kDoorOpen);
    // Otherwise the door would be heard once as the source wakes, with no door opening.
    sound.playOnAwake = false;
    opener.doorSound = &sound;
}

}  // namespace

// Returns the manager and the errands it built. If the house cannot be loaded it returns a fresh
// StoryPlay before touching the scene, with neither of them filled in.
StoryPlay BuildStoryPlay(engine::Scene& scene, const MainMenuParts& menu) {
    StoryPlay out;
    const auto loaded = LoadShippedHouse();
    if (!loaded) return out;
    // This refers into `loaded`, which ends with the function; whatever needs the layout later
    // must keep a copy, as the restocking below does.
    const HouseLayout& layout = *loaded;
    HouseNavSettings nav;
    nav.gatedDoors = true;  // a shut door keeps the dog out, and Granny opens it on her way
    BuiltHouse house = BuildHouse(scene, layout, nav);
    const auto levelObjects = BuildLevelObjects(scene, layout, house);
    // A start the layout does not list gives a default Pose instead of the exception `at` would
    // throw.
    auto startOf = [&](const std::string& key) {
        return layout.starts.count(key) ? layout.starts.at(key) : Pose{};
    };
    const PlayerRig player = BuildPlayer(scene, startOf("story1"));
    ui::MakeCutsceneFade(scene);
    PlayerBehavior* doors = &player.cat->AddComponent<PlayerBehavior>();
    player.doorButton->onClick.AddListener([doors] { doors->OpenDoor(); }, "OpenDoor");
    std::vector<engine::Ref<DoorHandler>> doorHandlers;
    for (const BuiltDoor& built : house.doors) {
        // A door without a leaf or a hinge cannot swing, so it gets no handler and is also absent
        // from the list Granny's opener works with.
        if (!built.leaf || !built.hinge) continue;
        auto& door = built.leaf->AddComponent<DoorHandler>();
        door.hingePoint = &built.hinge->transform();
        door.navGate = built.gate;
        door.swingGate = built.swing;
        doorHandlers.emplace_back(&door);
    }

    // The story manager waits, switched off, for the menu's play button.
    engine::SceneObject& holder = scene.CreateObject("StoryManager");
    // Switched off before anything is added, so that neither the manager nor the music under it
    // starts while the fields below are still being filled.
    holder.SetActive(false);
    auto& manager = holder.AddComponent<StoryGameplay>();
    out.manager = &manager;
    manager.cutsceneSkybox.name = "Evening";
    manager.cutsceneSkybox.top = {0.16f, 0.14f, 0.36f};
    manager.cutsceneSkybox.horizon = {0.93f, 0.55f, 0.36f};
    manager.gameplaySkybox.name = "Day";
    // Set before BuildControls, which reads the look speed through it.
    manager.fpc = player.controller.get();
    // The menu's manager is optional. When there is one, this is the link by which it reaches
    // story play.
    if (menu.manager != nullptr) menu.manager->gameplayManager = &manager;

    engine::SceneObject& hud = ui::MakeCanvas(scene, "StoryHud", 10);
    // The same three objects are switched off just below, so the cat, its controls and the display
    // stay away until play begins.
    manager.playerObjects = {player.cat, player.controls, &hud};
    player.cat->SetActive(false);
    player.controls->SetActive(false);
    hud.SetActive(false);

    engine::SceneObject& music = scene.CreateObject("StoryMusic", &holder.transform());
    auto& source = music.AddComponent<engine::AudioSource>();
    source.loop = true;
    source.clip = GameSounds().Get(engine::SoundNames::kGameplayMusic);
    manager.GameplayBGM = &music;
    engine::SceneObject& meow = scene.CreateObject("StoryMeow", &holder.transform());
    meow.AddComponent<engine::AudioSource>().clip = GameSounds().Get(engine::SoundNames::kMeow);
    // Starts off, unlike the music beside it; `MeowSound` holds this object and not its audio
    // source.
    meow.SetActive(false);
    manager.MeowSound = &meow;
    manager.throwSound = GameSounds().Get(engine::SoundNames::kBreak);
    manager.throwEffect = BreakDust();
    manager.BrokenVase = BrokenPieces();

    BuildOpening(scene, manager, layout, house);
    BuildControls(scene, manager, hud);

    scene.CreateObject("StoryTaskRules").AddComponent<TaskCheckManager>();
    BuildBoard(scene, manager, hud);
    BuildObjective(scene, manager, hud);
    auto& errands = scene.CreateObject("StoryErrands").AddComponent<TaskManager>();
    out.errands = &errands;
    BuildErrands(scene, errands, hud, layout, house);
    errands.itemsToDeactivateDuringCutscene = {player.controls, &hud};
    // E does the errand that is offered (the pick-up button, bound first, is never offered
    // with it: errand places hold nothing to pick up).
    for (const engine::Ref<engine::SceneObject>* b :
         {&errands.bedButton, &errands.kitchenButton, &errands.babyRoomButton}) {
        // The slots are filled by BuildErrands, so the keys can only be bound after it.
        if (*b) {
            player.keys->bindings.push_back({engine::Key::E, engine::GamepadButton::West,
                                             (*b)->GetComponent<engine::Button>()});
        }
    }

    PunishmentBar& bar = BuildBar(scene, hud);
    bar.uiCanvases = {&hud, player.controls};
    bar.objectsToDisableDuringCutscene = {player.controls, &hud};
    auto& levels = scene.CreateObject("StoryLevels").AddComponent<LevelManager>();
    levels.player = player.cat;
    // The keys stand in level order, so level 1 is at index 0 of both lists. Only the yaw is
    // carried over, leaving the cat upright.
    for (const char* key : {"story1", "story2", "story3"}) {
        const Pose pose = startOf(key);
        levels.levelStartPositions.push_back(pose.position);
        levels.levelStartRotations.emplace_back(0.0f, pose.yaw, 0.0f);
    }
    // Each level's own things about the house, as the layout lists them.
    std::vector<engine::Ref<engine::SceneObject>>* lists[] = {
        &levels.level1Objects, &levels.level2Objects, &levels.level3Objects};
    // Stops at the shorter of the two: with two sets in the layout level 3 stays empty, and a
    // fourth set would be left out.
    for (std::size_t n = 0; n < levelObjects.size() && n < std::size(lists); ++n) {
        *lists[n] = levelObjects[n];
    }
    // What was broken in a level comes back when the level is played again.
    auto kept = std::make_shared<std::pair<HouseLayout, BuiltHouse>>(layout, house);
    // `kept` holds copies of the layout and the house, because the originals here end with this
    // function, and copies of the callback share that one pair. The scene is held by plain pointer
    // and has to outlive the levels.
    engine::Scene* sceneOfLevels = &scene;
    engine::Ref<LevelManager> levelsRef(&levels);
    levels.restockLevel = [kept, sceneOfLevels, levelsRef](std::int32_t level) {
        if (!levelsRef) return;
        std::vector<engine::Ref<engine::SceneObject>>* own[] = {
            &levelsRef->level1Objects, &levelsRef->level2Objects, &levelsRef->level3Objects};
        // Levels count from 1 and the array from 0: level 3 uses own[2], while 0 and 4 are turned
        // away before they can index outside it.
        if (level < 1 || level > static_cast<std::int32_t>(std::size(own))) return;
        *own[level - 1] = RestockLevel(*sceneOfLevels, kept->first, kept->second,
                                       static_cast<std::size_t>(level));
    };
    levels.catPunishmentPanel =
        &BuildLevelPanel(scene, levels, "CatPunishmentPanel", "Granny caught the cat three times!");
    levels.dogPunishmentPanel =
        &BuildLevelPanel(scene, levels, "DogPunishmentPanel", "Granny caught the dog three times!");

    // The hiding boxes, with their hide and come-out buttons on the heads-up display.
    std::vector<engine::Ref<HidingBox>> boxes;
    mischief::MischiefUi boxScreens;
    boxScreens.hud = &hud;
    for (const LayoutObject* spot : layout.OfKind(ObjectKind::HidingBox)) {
        engine::SceneObject* object = house.Object(spot->name);
        // A box the layout lists but the house did not build is skipped, so Granny is not told of
        // it either.
        if (object == nullptr) continue;
        auto& box = object->AddComponent<HidingBox>();
        // The hiding place is the layout's position raised by 0.1, fixed now and not read again
        // from the object.
        box.hidePosition = spot->position + Vector3(0.0f, 0.1f, 0.0f);
        box.hideRotation = {0.0f, spot->yaw, 0.0f};
        const mischief::BoxButtons buttons = mischief::AddBoxButtons(scene, boxScreens, box);
        // Hide and come-out share H and the right shoulder button, and each box adds its own pair:
        // three boxes make six bindings.
        for (const engine::Ref<engine::Button>& b : {buttons.hide, buttons.comeOut}) {
            player.keys->bindings.push_back(
                {engine::Key::H, engine::GamepadButton::RightShoulder, b});
        }
        boxes.emplace_back(&box);
    }
    // The dog and the cat's figure come before Granny because her builder takes both for the
    // capture cutscenes.
    DogMovement& dog = BuildDog(scene, layout);
    engine::SceneObject& catBody = BuildCatFigure(scene, *player.cat);
    StoryGranny& granny =
        BuildStoryGranny(scene, layout, boxes, player.cat->transform(), dog.transform(), &catBody);
    manager.Granny = &granny;
    AddDoorOpener(granny, doorHandlers);

    // The third capture of a pet ends the level on its own cutscene.
    bar.catCutscene = &BuildPetScene(
        scene, "CatClosingCutscene", kClosingSeconds, granny, player.cat->transform(),
        {{0.1f, 2.9f, "Three times caught! Granny has had enough of the cat."},
         {3.0f, 6.2f, "Granny: \"Out you go, and you can sleep in the garden!\""}},
        &catBody);
    bar.dogCutscene =
        &BuildPetScene(scene, "DogClosingCutscene", kClosingSeconds, granny, dog.transform(),
                       {{0.1f, 2.9f, "Three times caught! Granny has had enough of the dog."},
                        {3.0f, 6.2f, "Granny: \"No walk for you today - into the yard!\""}});
    return out;
}

}  // namespace content::story
