/*
 * Builds the main menu scene: loading screens, mode card, settings panel, music and sound service.
 * Two local builders lay out the widgets and return pointers to them; BuildStoryModeScene then
 * hands those to the components that run the menu and binds the clicks. Story Mode starts through
 * the menu manager, which holds the loader, and Mischief Mode through a scene switch on its own
 * button. The scene owns what is created, and the caller gets pointers to the manager, the options
 * controller and the audio manager.
 */
#include "content/StoryModeScene.h"

#include <string>
#include <utility>

#include "analytics/AnalyticsRouter.h"
#include "boot/MainMenuLinks.h"
#include "boot/MainMenuManager.h"
#include "boot/MainMenuUIController.h"
#include "boot/SceneSwitch.h"
#include "boot/SmoothLoading.h"
#include "content/LoadingScreens.h"
#include "content/SoundService.h"
#include "content/UiKit.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/SoundBank.h"
#include "settings/AudioManager.h"
#include "settings/LookSpeedSlider.h"

namespace content {

using engine::Vector2;
namespace palette = ui::palette;

namespace {

using ui::Bind;

// Plain pointers into the scene, used to carry the widgets from the layout code to the wiring
// code.
struct MenuScreen {
    engine::SceneObject* panel = nullptr;
    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    engine::Button* firstPlay = nullptr;
    engine::Button* secondPlay = nullptr;
    engine::Text* firstCaption = nullptr;
    engine::Text* secondCaption = nullptr;
    engine::Button* settings = nullptr;
    engine::Button* privacy = nullptr;
    engine::Button* moreGames = nullptr;
};

MenuScreen BuildMenuScreen(engine::Scene& scene, engine::SceneObject& canvas) {
    MenuScreen m;
    engine::Image& backdrop = ui::MakeBackdrop(scene, canvas, "MainMenuPanel", palette::Plum);
    engine::SceneObject& panel = backdrop.sceneObject();
    m.panel = &panel;
    ui::MakeText(scene, panel, "MenuTitle", "Mischief Cat", 128, palette::Marmalade,
                 Vector2(0.5f, 0.82f), Vector2(1500.0f, 180.0f));

    // The mode card: a picture of the mode's scene on the left, its name and PLAY on the
    // right. Each picture hangs from its caption, so it shows and hides with it.
    engine::Image& card = ui::MakeImage(scene, panel, "ModeCard", palette::Cream,
                                        Vector2(0.5f, 0.47f), Vector2(1000.0f, 460.0f));
    engine::SceneObject& c = card.sceneObject();
    // Makes a caption and its picture as one unit and returns the caption, so whoever shows or
    // hides the caption needs no pointer to the picture.
    const auto caption = [&](const char* name, const char* text, const char* picture) {
        engine::Text& label = ui::MakeText(scene, c, name, text, 44, palette::Ink,
                                           Vector2(0.72f, 0.66f), Vector2(540.0f, 200.0f));
        // From the caption's centre (720, 304 on the card) to the picture's (265, 230).
        ui::MakePicture(scene, label.sceneObject(), std::string(name) + "Picture", picture,
                        Vector2(0.5f), Vector2(440.0f, 248.0f), Vector2(-455.0f, -74.0f), true);
        return &label;
    };
    // The two captions lie on the same spot of the card, and so do the two PLAY buttons. One
    // option is meant to be visible at a time, so a change to one position has to be made to the
    // other as well.
    m.firstCaption =
        caption("Option1Caption", "Story Mode\nHelp Granny's family - or don't", "story_card.png");
    m.secondCaption =
        caption("Option2Caption", "Mischief Mode\nSix pranks. One Granny.", "mischief_card.png");
    m.firstPlay =
        &ui::MakeButton(scene, c, "Option1Play", "PLAY", palette::Mint, Vector2(0.72f, 0.24f),
                        Vector2(400.0f, 124.0f), Vector2(0.0f), 56);
    m.secondPlay =
        &ui::MakeButton(scene, c, "Option2Play", "PLAY", palette::Marmalade, Vector2(0.72f, 0.24f),
                        Vector2(400.0f, 124.0f), Vector2(0.0f), 56);
    // The arrows flank the card: 590 from the centre less half their width of 140 gives an inner
    // edge at 520, which leaves 20 beside the card's edge at 500.
    m.left = &ui::MakeButton(scene, panel, "LeftArrow", "<", palette::Slate, Vector2(0.5f, 0.47f),
                             Vector2(140.0f, 180.0f), Vector2(-590.0f, 0.0f), 80);
    m.right = &ui::MakeButton(scene, panel, "RightArrow", ">", palette::Slate, Vector2(0.5f, 0.47f),
                              Vector2(140.0f, 180.0f), Vector2(590.0f, 0.0f), 80);

    // The bottom row is spaced 420 apart with buttons 360 wide, so the gaps are 60.
    m.settings =
        &ui::MakeButton(scene, panel, "SettingsButton", "SETTINGS", palette::Slate,
                        Vector2(0.5f, 0.2f), Vector2(360.0f, 110.0f), Vector2(-420.0f, 0.0f), 40);
    m.privacy = &ui::MakeButton(scene, panel, "PrivacyButton", "PRIVACY", palette::Link,
                                Vector2(0.5f, 0.2f), Vector2(360.0f, 110.0f), Vector2(0.0f), 40);
    m.moreGames =
        &ui::MakeButton(scene, panel, "MoreGamesButton", "MORE GAMES", palette::Slate,
                        Vector2(0.5f, 0.2f), Vector2(360.0f, 110.0f), Vector2(420.0f, 0.0f), 40);
    return m;
}

struct SettingsPanel {
    engine::SceneObject* panel = nullptr;
    SettingsControls controls;
    engine::Button* close = nullptr;
    engine::Button* restart = nullptr;
};

// Lays out the settings card on a dimmed backdrop. The backdrop is the panel itself, so switching
// it on or off takes the card and its controls along.
SettingsPanel BuildSettingsPanel(engine::Scene& scene, engine::SceneObject& canvas) {
    SettingsPanel s;
    engine::Image& dim = ui::MakeBackdrop(scene, canvas, "SettingsPanel", palette::Dim);
    s.panel = &dim.sceneObject();
    engine::Image& card = ui::MakeImage(scene, *s.panel, "SettingsCard", palette::Cream,
                                        Vector2(0.5f), Vector2(820.0f, 860.0f));
    engine::SceneObject& c = card.sceneObject();
    ui::MakeText(scene, c, "SettingsTitle", "Settings", 80, palette::Ink, Vector2(0.5f, 0.9f),
                 Vector2(760.0f, 120.0f));
    // Rows fall at 0.765, 0.64 and 0.515 of the card's height. The two sliders carry on with the
    // same step at 0.39 and 0.265, so a new first row or step means moving them too.
    s.controls = MakeSettingsToggles(scene, c, 0.765f, 0.125f);
    s.controls.quality =
        &ui::MakeSlider(scene, c, "QualitySlider", "Graphics", Vector2(0.5f, 0.39f), Vector2(0.0f));
    engine::Slider& look = ui::MakeSlider(scene, c, "LookSpeedSlider", "Look speed",
                                          Vector2(0.5f, 0.265f), Vector2(0.0f));
    // The look speed slider has its own component and stays out of the controls struct, because
    // the sound service does not handle it.
    look.sceneObject().AddComponent<LookSpeedSlider>().slider = &look;
    s.close =
        &ui::MakeButton(scene, c, "CloseSettingsButton", "DONE", palette::Mint,
                        Vector2(0.5f, 0.12f), Vector2(360.0f, 116.0f), Vector2(-195.0f, 0.0f));
    // DONE and RESTART sit 195 either side of the centre; at 360 wide they leave a gap of 30 and
    // end at 375, inside the card's half width of 410.
    s.restart =
        &ui::MakeButton(scene, c, "RestartButton", "RESTART", palette::Marmalade,
                        Vector2(0.5f, 0.12f), Vector2(360.0f, 116.0f), Vector2(195.0f, 0.0f));
    // Hidden last, once its content is in place. The options controller receives this panel, and
    // the SETTINGS and DONE buttons call that controller.
    s.panel->SetActive(false);
    return s;
}

}  // namespace

MainMenuParts BuildStoryModeScene(engine::Scene& scene) {
    LoadingScreens screens = BuildLoadingScreens(scene);
    engine::SceneObject& canvas = *screens.mainScreen;
    MenuScreen menu = BuildMenuScreen(scene, canvas);
    // Built after the menu on the same canvas, so it lies over the menu when shown.
    SettingsPanel settings = BuildSettingsPanel(scene, canvas);

    scene.CreateObject("Analytics").AddComponent<AnalyticsRouter>();

    engine::SceneObject& menuMusic = scene.CreateObject("MenuMusic");
    auto& music = menuMusic.AddComponent<engine::AudioSource>();
    music.loop = true;
    // The first request for the bank in this scene. If no earlier scene has asked for it, the
    // sounds are synthesised here, and the sound service below reuses them.
    music.clip = GameSounds().Get(engine::SoundNames::kCutsceneMusic);

    // The menu is created before the sound service, so at scene start the music setting has
    // the last word over the menu's music object.
    engine::SceneObject& systems = scene.CreateObject("MenuSystems");
    MainMenuParts parts;
    parts.manager = &systems.AddComponent<MainMenuManager>();
    // Lists the menu panel but not the settings panel, which the options controller looks after.
    parts.manager->mainMenuObjects = {menu.panel};
    parts.manager->loading = screens.loader;
    // The manager gets the music's scene object, not its audio source.
    parts.manager->Sound = &menuMusic;

    parts.options = &systems.AddComponent<MainMenuUIController>();
    // The arrows get no click binding below; the controller receives the buttons themselves
    // together with the two options they choose between.
    parts.options->leftButton = menu.left;
    parts.options->rightButton = menu.right;
    parts.options->firstPlayButton = menu.firstPlay;
    parts.options->secondPlayButton = menu.secondPlay;
    parts.options->firstCaption = menu.firstCaption;
    parts.options->secondCaption = menu.secondCaption;
    // The menu's pause is its settings panel: the game time stands still behind it.
    parts.options->PausePanel = settings.panel;

    auto& links = systems.AddComponent<MainMenuLinks>();
    links.moreGamesButton = &menu.moreGames->sceneObject();
    // The switch sits on the button that triggers it and carries its target by name, so the text
    // must match the name the scene is known by.
    auto& toMischief = menu.secondPlay->sceneObject().AddComponent<SceneSwitch>();
    toMischief.sceneToLoad = "MischiefMode";

    // The settings panel has to exist by now, as the service connects its toggles and sets the
    // range of its quality slider.
    parts.sound = &BuildSoundService(scene, settings.controls);

    // The text beside each binding repeats the bound method, so rename the two together.
    Bind(*menu.firstPlay, *parts.manager, &MainMenuManager::StartGame, "MainMenuManager.StartGame");
    Bind(*menu.secondPlay, toMischief, &SceneSwitch::OnButtonClick, "SceneSwitch.OnButtonClick");
    Bind(*menu.privacy, links, &MainMenuLinks::PrivacyPolicy, "MainMenuLinks.PrivacyPolicy");
    Bind(*menu.moreGames, links, &MainMenuLinks::MoreGames, "MainMenuLinks.MoreGames");
    Bind(*menu.settings, *parts.options, &MainMenuUIController::PauseOn,
         "MainMenuUIController.PauseOn");
    Bind(*settings.close, *parts.options, &MainMenuUIController::PauseOff,
         "MainMenuUIController.PauseOff");
    // Restart goes to the manager, although the button lies on the panel that the options
    // controller opens and closes.
    Bind(*settings.restart, *parts.manager, &MainMenuManager::RestartScene,
         "MainMenuManager.RestartScene");
    return parts;
}

}  // namespace content
