/*
 * Checks the main menu against a story manager that writes down the calls it receives. The fixture
 * puts both into the loader rig's scene together with a panel, a music object and the loader, so a
 * test can press the menu's actions and see which side is shown, what the story was told and
 * whether the scene was reloaded. The last test follows the menu's singleton slot from one holder
 * to the next.
 */
#include "boot/MainMenuManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LoaderRig.h"
#include "platform/app/Haptics.h"
#include "platform/core/Slots.h"

namespace {

using boot_test::LoaderTest;

// A story manager as the menu sees it, which notes the calls it gets and follows the music
// setting the way the gameplay managers do.
class NotingStory : public StoryGameplayBase, public MusicFollower {
public:
    static inline engine::Ref<NotingStory> instance;
    // Has to point at the fixture's list before the first call arrives, as ActivateStoryGameplay
    // and BGMOff write straight through it.
    std::vector<std::string>* calls = nullptr;

    void Awake() override { engine::PublishLatest(instance, *this); }
    void ActivateStoryGameplay() override { calls->push_back("activate"); }
    void BGMOff(bool on) override { calls->push_back(on ? "music on" : "music off"); }
    void FollowMusicSetting(bool on) override { BGMOff(on); }
    bool HoldsSceneSlot() const override { return instance.get() == this; }
};

class MenuManager : public ::testing::Test, public LoaderTest {
protected:
    std::vector<std::string> calls;
    MainMenuManager* menu = nullptr;
    NotingStory* story = nullptr;
    engine::SceneObject* panel = nullptr;
    engine::SceneObject* music = nullptr;

    void SetUp() override {
        Build([&](engine::Scene& s) {
            panel = &s.CreateObject("Panel");
            music = &s.CreateObject("Music");
            engine::SceneObject& storyObject = s.CreateObject("Story");
            story = &storyObject.AddComponent<NotingStory>();
            story->calls = &calls;
            menu = &s.CreateObject("Menu").AddComponent<MainMenuManager>();
            menu->mainMenuObjects = {panel, nullptr};  // an empty entry is skipped
            menu->gameplayManager = story;
            menu->loading = rig.loader;
            menu->Sound = music;
        });
        // One frame lets the menu start and switch the story object off, which the first test
        // relies on.
        h.Step();
    }
};

TEST_F(MenuManager, MenuAndStoryTakeTurnsWithoutTogglingEachOther) {
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(story->sceneObject().activeSelf());  // off while the menu shows

    menu->StartGame();
    // A second start must not flip back to the menu. It still activates the story and gives its
    // own medium pulse, hence two of each below.
    menu->StartGame();
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_TRUE(story->sceneObject().activeSelf());
    EXPECT_EQ(calls, (std::vector<std::string>{"activate", "activate"}));
    int medium = 0;
    for (auto t : engine::Haptics::Service().played()) {
        medium += t == engine::HapticType::MediumImpact ? 1 : 0;
    }
    EXPECT_EQ(medium, 2);

    menu->ShowMenu();
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(story->sceneObject().activeSelf());
}

TEST_F(MenuManager, RestartSilencesTheStoryMusicAndReloadsThisScene) {
    // The loader's fill step grows with the time since start-up; after five seconds one frame
    // fills the bar, so 1.5 seconds are enough for the slide and the reload.
    h.Advance(5.0);
    menu->RestartScene();
    EXPECT_EQ(calls, (std::vector<std::string>{"music off"}));
    EXPECT_TRUE(rig.loading->activeSelf());
    // Refers to the panel of the old scene and turns false when the reload destroys it.
    engine::Ref<engine::SceneObject> before(panel);
    h.Advance(1.5);
    EXPECT_FALSE(before);
    EXPECT_EQ(activeName(), "Rig");
}

TEST_F(MenuManager, NewestMenuTakesTheSlotAndADisabledMenuLeavesIt) {
    EXPECT_EQ(MainMenuManager::instance.get(), menu);
    EXPECT_TRUE(menu->HoldsSceneSlot());
    MainMenuManager* second = nullptr;
    Build([&](engine::Scene& s) {
        second = &s.CreateObject("Menu2").AddComponent<MainMenuManager>();
        // The second menu gets its own Sound reference, since it does not go through SetUp.
        second->Sound = music;
    });
    engine::Ref<MainMenuManager> first(menu);
    h.Step();
    EXPECT_FALSE(first);  // the older behaviour was destroyed
    EXPECT_EQ(MainMenuManager::instance.get(), second);

    engine::Ref<MainMenuManager> latest(second);
    // Disabling is enough to destroy the menu behaviour and empty the slot; no other menu is there
    // to take it.
    second->SetEnabled(false);
    h.Step();
    EXPECT_FALSE(latest);
    EXPECT_FALSE(MainMenuManager::instance);
}

}  // namespace
