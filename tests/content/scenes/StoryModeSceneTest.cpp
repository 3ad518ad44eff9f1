/*
 * Opens the story-mode scene through a scene fixture and presses its menu controls, then checks
 * what is shown, heard, buzzed, stored and logged. A test first puts in place whatever the scene
 * must find at start, such as stored settings, a link or an ad facade, then opens the menu and
 * taps objects by name. Taps act on the live scene objects, and the results are read back from
 * components, the preference store, the log and the lists of sounds and haptics. Scene changes
 * take several frames, so tests step the engine until the scene name changes or an object of the
 * old scene is gone. Two parameterized suites run the link buttons and the scene-name lookup over
 * tables of cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "ads/AdsManager.h"
#include "boot/MainMenuManager.h"
#include "boot/SceneSwitch.h"
#include "boot/SmoothLoading.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/app/Haptics.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Selectable.h"
#include "settings/AudioManager.h"
#include "settings/PrefKeys.h"

namespace {

using scene_test::SceneFixture;

// Clip name whose play count stands for button clicks; tests compare counts before and after a tap
// to see whether it was heard.
constexpr const char* kClick = "ButtonClick";

// An ad facade that only notes what it was asked for; kept across scene loads as the real
// one is.
class NotingAds : public AdsManager {
public:
    // Requests in the order they came, each as kind, space, placement, for example "banner
    // MainMenu". Nothing empties it on a scene load, so a test that wants a fresh list clears it
    // itself.
    std::vector<std::string> asked;
    // Takes the shared instance only when none is set, so a facade that is already registered
    // stays in place.
    void Awake() override {
        if (!instance) instance = this;
    }
    void Init() override {}
    void ShowInterstitial(const std::string& placement) override {
        asked.push_back("interstitial " + placement);
    }
    void ShowBanner(const std::string& placement) override {
        asked.push_back("banner " + placement);
    }
};

// The story-mode scene opened straight from a fresh install (the menu is its first screen).
class MenuScene : public ::testing::Test {
protected:
    SceneFixture f;

    // Build index 1 is StoryModeScene. The single step lets the scene's start-up run before
    // anything is checked, so whatever the menu reads at start must be set before this call.
    void Open() {
        f.Start(1);
        f.Step();
    }
    float Volume(const std::string& object) { return f.Part<engine::AudioSource>(object).volume(); }
    // The toggle component sits on an object with "Box" added to the setting's name: "MusicToggle"
    // reads "MusicToggleBox".
    bool Toggle(const std::string& name) { return f.Part<engine::Toggle>(name + "Box").isOn(); }
    // Counts over the whole list of haptics played so far, not just the latest tap, so tests
    // either know the total or compare it with an earlier one.
    int Haptics(engine::HapticType type) {
        int n = 0;
        for (auto t : engine::Haptics::Service().played()) n += t == type ? 1 : 0;
        return n;
    }
};

TEST_F(MenuScene, FreshInstallHasEverySettingOnAndTheMenuMusicPlaying) {
    Open();
    EXPECT_TRUE(Toggle("MusicToggle"));
    EXPECT_TRUE(Toggle("SoundToggle"));
    EXPECT_TRUE(Toggle("HapticsToggle"));
    EXPECT_TRUE(f.Shown("MenuMusic"));
    EXPECT_TRUE(f.Part<engine::AudioSource>("MenuMusic").isPlaying());
    EXPECT_TRUE(f.Shown("Option1Play"));
    EXPECT_FALSE(f.Shown("Option2Play"));
    EXPECT_EQ(Haptics(engine::HapticType::Selection), 1);  // the haptics setting's feedback
    EXPECT_EQ(f.Played(kClick), 0);  // showing the stored settings is not a press
}

TEST_F(MenuScene, MusicToggleHidesTheMenuMusicAndSilencesOnlyMusic) {
    Open();
    f.Tap("SettingsButton");
    ASSERT_TRUE(f.Shown("SettingsPanel"));
    // Counted after the panel is open, so a click from the settings button itself cannot be taken
    // for the toggle's.
    const int clicks = f.Played(kClick);

    f.Tap("MusicToggleBox");
    EXPECT_FALSE(Toggle("MusicToggle"));
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Music), 0);
    EXPECT_FALSE(f.prefs().hasUnsavedChanges());  // the toggle flushes the store
    EXPECT_FALSE(f.Shown("MenuMusic"));
    EXPECT_EQ(Volume("BGM"), 0.0f);
    EXPECT_EQ(Volume("SoundService"), 1.0f);  // effects keep playing
    EXPECT_EQ(f.Played(kClick), clicks + 1);

    f.Tap("MusicToggleBox");
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Music), 1);
    EXPECT_TRUE(f.Shown("MenuMusic"));
    EXPECT_EQ(Volume("BGM"), 1.0f);
}

TEST_F(MenuScene, SoundAndHapticsTogglesApplyAndAreStored) {
    Open();
    f.Tap("SettingsButton");
    f.Tap("SoundToggleBox");
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Sound), 0);
    EXPECT_EQ(Volume("SoundService"), 0.0f);
    EXPECT_EQ(Volume("PlayerSFX"), 0.0f);
    EXPECT_EQ(Volume("BGM"), 1.0f);
    // The menu music follows the music setting here, so turning effects off leaves it showing.
    EXPECT_TRUE(f.Shown("MenuMusic"));

    // The menu has already given one selection haptic at start with the setting on, so the checks
    // are relative: switching off must leave the count as it is, switching on must add exactly
    // one.
    const int selections = Haptics(engine::HapticType::Selection);
    f.Tap("HapticsToggleBox");  // off: no feedback, and every later haptic is silenced
    EXPECT_EQ(PrefKeys::Get(PrefKeys::Haptics), 0);
    EXPECT_FALSE(engine::Haptics::hapticsActive());
    EXPECT_EQ(Haptics(engine::HapticType::Selection), selections);
    f.Tap("HapticsToggleBox");
    EXPECT_TRUE(engine::Haptics::hapticsActive());
    EXPECT_EQ(Haptics(engine::HapticType::Selection), selections + 1);
}

TEST_F(MenuScene, StoredSettingsAreShownAtStartWithTheMusicSettingDecidingTheMenuMusic) {
    // Written before the scene opens, because the menu takes its toggles from the store at start.
    // Music is left unset and so keeps its default, on.
    PrefKeys::Set(PrefKeys::Sound, 0);
    PrefKeys::Set(PrefKeys::Haptics, 0);
    Open();
    EXPECT_FALSE(Toggle("SoundToggle"));
    EXPECT_FALSE(Toggle("HapticsToggle"));
    EXPECT_TRUE(Toggle("MusicToggle"));
    EXPECT_EQ(Volume("SoundService"), 0.0f);
    EXPECT_EQ(Haptics(engine::HapticType::Selection), 0);
    EXPECT_TRUE(f.Shown("MenuMusic"));  // the sound service runs after the menu
    // Bringing the menu back goes by the sound toggle, as the menu always has.
    MainMenuManager::instance->ShowMenu();
    EXPECT_FALSE(f.Shown("MenuMusic"));
}

TEST_F(MenuScene, ArrowsSelectOptionsAndClickOnlyOnAChange) {
    Open();
    // With two options the second tap has nowhere to go. The click count runs 1, 1 for the right
    // taps and 2, 2 for the left ones.
    f.Tap("RightArrow");
    f.Tap("RightArrow");
    EXPECT_EQ(f.Played(kClick), 1);
    EXPECT_TRUE(f.Shown("Option2Play"));
    EXPECT_TRUE(f.Shown("Option2Caption"));
    EXPECT_FALSE(f.Shown("Option1Play"));
    f.Tap("LeftArrow");
    f.Tap("LeftArrow");
    EXPECT_EQ(f.Played(kClick), 2);
    EXPECT_TRUE(f.Shown("Option1Play"));
    EXPECT_FALSE(f.Shown("Option2Caption"));
}

TEST_F(MenuScene, StartGameWithoutAStoryManagerHidesTheMenuAndBuzzes) {
    Open();
    f.Tap("Option1Play");
    EXPECT_FALSE(f.Shown("MainMenuPanel"));
    EXPECT_EQ(Haptics(engine::HapticType::MediumImpact), 1);
    // Counts warnings and anything more severe, so an error would fail this too.
    EXPECT_EQ(f.log().CountAtLeast(engine::LogLevel::Warning), 0);
    EXPECT_EQ(f.activeName(), "StoryModeScene");
}

TEST_F(MenuScene, SecondOptionSwitchesToMischiefModeThroughTheLoader) {
    Open();
    f.Tap("SettingsButton");
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    f.Tap("CloseSettingsButton");
    f.Tap("RightArrow");
    // Taken just before the play button, leaving out clicks from the settings buttons and the
    // arrow.
    const int clicks = f.Played(kClick);
    f.Tap("Option2Play");
    EXPECT_EQ(f.Played(kClick), clicks + 1);
    // Reported while the menu's scene is still the active one.
    EXPECT_EQ(
        f.log().Count(engine::LogLevel::Info,
                      "FB_GD_BTN_User going to scene: MischiefMode from scene: StoryModeScene"),
        1);
    EXPECT_TRUE(f.Shown("LoadingCanvas"));
    // The load spans several frames, so the scene is stepped for up to 3 seconds. A timeout ends
    // the test here, as the checks below only make sense in the new scene.
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() != "StoryModeScene"; }, 3.0));
    EXPECT_EQ(f.activeName(), "MischiefMode");
    EXPECT_FALSE(f.Shown("LoadingCanvas"));
}

TEST_F(MenuScene, SettingsPanelIsThePauseAndRestartFromItReloadsTheScene) {
    Open();
    f.Tap("SettingsButton");
    EXPECT_TRUE(f.Shown("SettingsPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    f.Tap("CloseSettingsButton");
    EXPECT_FALSE(f.Shown("SettingsPanel"));
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    // Restart straight from the paused panel: the load gives the time back and its screen
    // moves on by itself.
    engine::Ref<engine::SceneObject> before(f.Find("MainMenuPanel"));
    f.Tap("SettingsButton");
    f.Tap("RestartButton");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(f.Shown("LoadingCanvas"));
    // The active scene has the same name before and after a restart, so the name cannot show that
    // the reload is done. The reference to the old panel turns false once that object is
    // destroyed, and that is the signal.
    ASSERT_TRUE(f.StepUntil([&] { return !before; }, 3.0));
    EXPECT_EQ(f.activeName(), "StoryModeScene");
    EXPECT_TRUE(f.Shown("MainMenuPanel"));
    EXPECT_FALSE(f.Shown("SettingsPanel"));
    // The shared instance must now point at the new scene's manager, not at the one destroyed with
    // the old scene.
    EXPECT_EQ(MainMenuManager::instance.get(), &f.Part<MainMenuManager>("MenuSystems"));
}

TEST_F(MenuScene, LoaderMovesOnWhateverTheTimeScale) {
    Open();
    engine::Ref<engine::SceneObject> before(f.Find("MainMenuPanel"));
    f.Part<MainMenuManager>("MenuSystems").loading->StartLoading(1);
    // The order matters: starting a load sets the time scale back to 1, so a stop made earlier
    // would be undone and prove nothing.
    engine::Time::SetTimeScale(0.0f);  // stopped after the load began, by whatever
    ASSERT_TRUE(f.StepUntil([&] { return !before; }, 3.0));
    EXPECT_EQ(f.activeName(), "StoryModeScene");
}

// Each control of the menu, pressed as a player would, changes what the player sees (or
// opens a page, for the links).
TEST_F(MenuScene, EveryMenuButtonDoesSomethingVisible) {
    Open();
    struct Press {
        const char* button;
        const char* shows;  // nullptr: opens a page
    };
    // The order is part of the test. Option 1 is already showing when the menu opens, so the left
    // arrow only has a visible effect after the right arrow has moved to option 2.
    const Press presses[] = {{"RightArrow", "Option2Play"},
                             {"LeftArrow", "Option1Play"},
                             {"SettingsButton", "SettingsPanel"},
                             {"PrivacyButton", nullptr}};
    for (const Press& p : presses) {
        const int opened = scene_test::OpenedUrlCount();
        ASSERT_TRUE(f.Shown(p.button)) << p.button;
        f.Tap(p.button);
        if (p.shows != nullptr) {
            EXPECT_TRUE(f.Shown(p.shows)) << p.button;
        } else {
            EXPECT_EQ(scene_test::OpenedUrlCount(), opened + 1) << p.button;
        }
        // Closes the panel before the next press, since it keeps the time scale at 0 while open.
        if (f.Shown("SettingsPanel")) f.Tap("CloseSettingsButton");
    }
    EXPECT_FALSE(f.Shown("PauseButton"));      // no control that changes nothing on this screen
    EXPECT_FALSE(f.Shown("MoreGamesButton"));  // no more-games page is configured
}

TEST_F(MenuScene, AdsAreAskedForWithTheirPlacementsWhenTheFacadeExists) {
    NotingAds* ads = nullptr;
    {
        engine::Engine::BuildScope scope(f.engine());
        engine::SceneObject& object = f.active().CreateObject("Ads");
        ads = &object.AddComponent<NotingAds>();
        // Opening the menu loads a scene, which would destroy an ordinary object. Keeping this one
        // alive also keeps the raw pointer above valid through all the loads below.
        engine::DontDestroyOnLoad(object);
    }
    Open();
    f.Tap("RightArrow");
    f.Tap("Option2Play");
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() == "MischiefMode"; }, 3.0));
    // The mode's own scene may ask for more once it runs; the menu's requests come first.
    ASSERT_GE(ads->asked.size(), 2u);
    EXPECT_EQ(ads->asked[0], "banner MainMenu");
    EXPECT_EQ(ads->asked[1], "interstitial SceneSwitchStoryModeScene");
    // Starts a second list for the restart path. Reopening the scene asks for the menu banner
    // again, so that request comes first.
    ads->asked.clear();
    f.Start(1);
    f.Step();
    f.Tap("SettingsButton");
    f.Tap("RestartButton");
    // The whole list is compared right after the tap, without waiting for the reload, whose menu
    // would ask for another banner.
    EXPECT_EQ(ads->asked,
              (std::vector<std::string>{"banner MainMenu", "interstitial RestartScene"}));
}

TEST_F(MenuScene, QualitySliderSetsTheWholeLevelAndANewStartKeepsIt) {
    Open();
    auto* slider = &f.Part<engine::Slider>("QualitySliderTrack");
    // With nothing stored (-1) the slider shows the level the engine is already at.
    EXPECT_EQ(slider->value(), static_cast<float>(scene_test::QualityLevel()));
    EXPECT_EQ(PrefKeys::Get(PrefKeys::GraphicsQuality), -1);  // never chosen
    slider->SetValue(0.0f);
    EXPECT_EQ(scene_test::QualityLevel(), 0);
    EXPECT_EQ(PrefKeys::Get(PrefKeys::GraphicsQuality), 0);
    EXPECT_FALSE(f.prefs().hasUnsavedChanges());  // the slider flushes the store
    slider->SetValue(1.0f);
    EXPECT_EQ(scene_test::QualityLevel(), 1);
    EXPECT_EQ(PrefKeys::Get(PrefKeys::GraphicsQuality), 1);

    // The next start begins at the engine's own level; the stored one takes over.
    engine::QualitySettings::SetQualityLevel(2);
    // The engine was put at 2 and the store holds 1, so reading 1 after this start shows that the
    // stored level was applied and not merely left over.
    f.Start(1);
    f.Step();
    EXPECT_EQ(scene_test::QualityLevel(), 1);
    EXPECT_EQ(f.Part<engine::Slider>("QualitySliderTrack").value(), 1.0f);
}

struct MenuLinkCase {
    const char* button;
    const char* moreGames;  // the configured more-games page
    const char* opened;     // nullptr: nothing may be opened
    // True unless a case says otherwise; only the case with no configured page sets it to false.
    bool shown = true;      // the button is on the menu
};

class MenuLinks : public MenuScene, public ::testing::WithParamInterface<MenuLinkCase> {};

TEST_P(MenuLinks, OpenOnlyWebAddressesWithAHaptic) {
    const MenuLinkCase c = GetParam();
    // A global that outlives the test, set before the menu opens because it decides whether the
    // button is there.
    GlobalConstant::MoreGamesLink = c.moreGames;
    Open();
    const int before = scene_test::OpenedUrlCount();
    const bool shown = f.Shown(c.button);
    // Tapped even when the button is hidden, to show that such a tap opens nothing.
    f.Tap(c.button);
    // Cleared before the early return and the assertions that can end the test, so the next case
    // does not inherit the link.
    GlobalConstant::MoreGamesLink.clear();
    if (!c.shown) {
        // No more-games page in the settings: there is no button to press.
        EXPECT_FALSE(shown);
        EXPECT_EQ(scene_test::OpenedUrlCount(), before);
        return;
    }
    ASSERT_TRUE(shown);
    // The haptic belongs to the press, not to the page: it is expected even when the address is
    // refused.
    EXPECT_EQ(Haptics(engine::HapticType::MediumImpact), 1);
    if (c.opened == nullptr) {
        EXPECT_EQ(scene_test::OpenedUrlCount(), before);
    } else {
        EXPECT_EQ(scene_test::LastOpenedUrl(), c.opened);
    }
}

std::string MenuLinkName(const ::testing::TestParamInfo<MenuLinkCase>& info) {
    // Looked up by position, so the names must stay in the order of the cases below, with one for
    // each. GoogleTest also needs them unique and made of letters, digits or underscores.
    static const char* const kNames[] = {"Privacy", "MoreGamesUnset", "MoreGamesHttps",
                                         "MoreGamesShellText"};
    return kNames[info.index];
}

// The last case has text that is no web address: the button shows and buzzes, but nothing may be
// opened.
INSTANTIATE_TEST_SUITE_P(
    Menu, MenuLinks,
    ::testing::Values(MenuLinkCase{"PrivacyButton", "", PrefKeys::kBuiltInPrivacyPolicyAddress},
                      MenuLinkCase{"MoreGamesButton", "", nullptr, false},
                      MenuLinkCase{"MoreGamesButton", "https://studio.example/games",
                                   "https://studio.example/games"},
                      MenuLinkCase{"MoreGamesButton", "x; rm -rf ~", nullptr}),
    MenuLinkName);

struct IndexCase {
    const char* name;
    int expected;  // -1: the active scene's index, with the error line
};

class SceneIndex : public MenuScene, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(SceneIndex, NamesResolveExactlyOrFallBackToTheActiveScene) {
    Open();
    const IndexCase c = GetParam();
    const int index = SceneSwitch::GetSceneIndexByName(c.name);
    const std::string error = std::string("Scene '") + c.name + "' not found in build settings!";
    if (c.expected < 0) {
        // StoryModeScene is the active scene, so the fallback returns 1, the same as a proper
        // match on its name. Only the error line tells the two apart.
        EXPECT_EQ(index, 1);
        EXPECT_EQ(f.log().Count(engine::LogLevel::Error, error), 1);
    } else {
        EXPECT_EQ(index, c.expected);
        EXPECT_EQ(f.log().Count(engine::LogLevel::Error, error), 0);
    }
}

// The failing names differ from a real one in letter case or by an added extension, which pins the
// match as exact.
INSTANTIATE_TEST_SUITE_P(Menu, SceneIndex,
                         ::testing::Values(IndexCase{"Boot", 0}, IndexCase{"StoryModeScene", 1},
                                           IndexCase{"MischiefMode", 3},
                                           IndexCase{"mischiefmode", -1},
                                           IndexCase{"MischiefMode.scene", -1}, IndexCase{"", -1}));

TEST_F(MenuScene, UnknownSceneSwitchReloadsTheCurrentScene) {
    Open();
    SceneSwitch* switcher = &f.Part<SceneSwitch>("Option2Play");
    // No scene has this name, so the lookup falls back to the active scene's index and the switch
    // becomes a reload. It shows as the old menu panel being destroyed while the scene name stays
    // the same.
    switcher->sceneToLoad = "Attic";
    engine::Ref<engine::SceneObject> before(f.Find("MainMenuPanel"));
    switcher->OnButtonClick();
    EXPECT_EQ(f.log().Count(engine::LogLevel::Error, "Scene 'Attic' not found in build settings!"),
              1);
    ASSERT_TRUE(f.StepUntil([&] { return !before; }, 3.0));
    EXPECT_EQ(f.activeName(), "StoryModeScene");
}

TEST_F(MenuScene, OneClipOperationsAndTheDangerLoop) {
    Open();
    AudioManager& audio = *AudioManager::Instance;
    // Drops the sounds from opening the menu, so entries 0 and 1 below are the two button sounds.
    f.sounds().Clear();
    audio.ButtonClicked();
    audio.DoorButtonClicked();  // same frame: replaces the click on the effect source
    ASSERT_EQ(f.sounds().played().size(), 2u);
    EXPECT_TRUE(f.sounds().played()[0].stopped);
    EXPECT_EQ(f.sounds().played()[1].clip, "DoorOpen");
    EXPECT_FALSE(f.sounds().played()[1].stopped);

    audio.PlayDangerSFX();
    const auto& danger = f.sounds().played().back();
    EXPECT_EQ(danger.clip, "Danger");
    EXPECT_TRUE(danger.loop);
    audio.StopDangerSFX();
    // Read from the last entry again: the stop is expected to mark the danger sound, which is
    // still the latest one played.
    EXPECT_TRUE(f.sounds().played().back().stopped);
    audio.PlayGameplayBGM();
    EXPECT_EQ(f.sounds().played().back().source, "BGM");
}

}  // namespace
