#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Harness.h"
#include "RecordingAds.h"
#include "platform/app/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "story/CutsceneManager.h"
#include "story/StoryGameplay.h"

using namespace engine;

namespace {

// The story manager on an object the menu switches on, with two cutscenes, the cat, the skip
// button and the ad facade's stand-in.
class StoryFlowTest : public ::testing::Test {
protected:
    void Make(std::vector<float> durations) {
        h.Build([&](Scene& s) {
            ads = &s.CreateObject("Ads").AddComponent<testing_support::RecordingAds>();
            holder = &s.CreateObject("StoryManager");
            holder->SetActive(false);  // the menu shows first
            manager = &holder->AddComponent<StoryGameplay>();
            // One hidden object per duration, so both lists have the same length here; the unequal
            // case is covered by CutsceneManagerTest.
            for (std::size_t i = 0; i < durations.size(); ++i) {
                SceneObject& c = s.CreateObject("Cutscene" + std::to_string(i));
                c.SetActive(false);
                manager->cutscenes.emplace_back(&c);
            }
            manager->cutsceneDurations = durations;
            // The null second entry puts an empty slot in the list the manager works through.
            // Showing reads entry 0 only, so the cat must stay first.
            manager->playerObjects = {&s.CreateObject("Cat"), nullptr};
            manager->skipButton = &s.CreateObject("Skip");
            manager->skipButton->SetActive(false);
            manager->cutsceneSkybox.name = "Evening";
            manager->gameplaySkybox.name = "Day";
            manager->MeowSound = &s.CreateObject("Meow");
            manager->MeowSound->SetActive(false);
            manager->GameplayBGM = &s.CreateObject("Music");
        });
        h.Step();
    }
    // The object is switched on before the call, and the same order serves a second game after the
    // menu. The closing step uses one frame, so a cutscene is already slightly under way when the
    // test goes on.
    void StartStory() {
        holder->SetActive(true);
        manager->ActivateStoryGameplay();
        h.Step();
    }
    // The digits of the cutscenes showing, "play" once the cat is shown.
    std::string Showing() const {
        // Digits come in index order with "play" last, so two cutscenes at once would read "01"
        // and a cutscene together with the cat "0play". An exact comparison therefore also proves
        // that nothing else is showing.
        std::string out;
        for (std::size_t i = 0; i < manager->cutscenes.size(); ++i) {
            if (manager->cutscenes[i]->activeSelf()) out += std::to_string(i);
        }
        if (manager->playerObjects[0]->activeSelf()) out += "play";
        return out;
    }
    bool SkipShown() const { return manager->skipButton->activeSelf(); }

    testing_support::Harness h;
    // The scene inside h owns these objects; the pointers only refer to them.
    testing_support::RecordingAds* ads = nullptr;
    SceneObject* holder = nullptr;
    StoryGameplay* manager = nullptr;
};

TEST_F(StoryFlowTest, NothingRunsUntilTheMenuStartsTheStoryThenTheChainPlaysInTurn) {
    Make({1.0f, 2.0f});
    // Five seconds outlast the whole 3 s chain. A chain that had secretly run would also end in
    // "play", so it is the empty banner list that tells the two apart.
    h.Advance(5.0);
    EXPECT_TRUE(ads->banners.empty());
    EXPECT_EQ(Showing(), "play");  // untouched while the object is off

    StartStory();
    EXPECT_EQ(Showing(), "0");
    EXPECT_EQ(RenderSettings::skybox().name, "Evening");
    EXPECT_EQ(ads->banners, std::vector<std::string>{"StoryModeStarted"});
    // 1.1 s is past the first cutscene's 1.0 s, and the 2.0 s added below bring the total to about
    // 3.1 s, past the chain's end at 3.0 s.
    h.Advance(1.1);
    EXPECT_EQ(Showing(), "1");
    EXPECT_FALSE(SkipShown());
    h.Advance(2.0);
    EXPECT_EQ(Showing(), "play");
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
}

TEST_F(StoryFlowTest, SkipDuringTheChainEndsItAndAsksForOneInterstitial) {
    Make({10.0f, 10.0f});
    StartStory();
    h.Advance(3.1);
    ASSERT_TRUE(SkipShown());  // offered after 3 s of game time
    manager->SkipCutscenes();
    EXPECT_EQ(Showing(), "play");
    EXPECT_FALSE(SkipShown());
    EXPECT_EQ(ads->interstitials, std::vector<std::string>{"skipcutscene"});
    // The two cutscenes last 20 s together, so a timer still running would have changed the
    // picture within this time.
    h.Advance(20.0);
    EXPECT_EQ(Showing(), "play");  // the stopped timer never moves the chain on

    manager->SkipCutscenes();  // a second press finds no timer
    EXPECT_EQ(ads->interstitials.size(), 1u);
}

TEST_F(StoryFlowTest, SkipAfterTheChainEndedStillAsksOnceBecauseTheTimerWasHeld) {
    Make({0.5f});
    StartStory();
    h.Advance(1.0);
    ASSERT_EQ(Showing(), "play");
    EXPECT_FALSE(SkipShown());
    // 1.0 s and 2.5 s make 3.5 s since the start, past the 3 s skip delay, while the only cutscene
    // ended at 0.5 s.
    h.Advance(2.5);
    EXPECT_TRUE(SkipShown());  // shown even though the chain is over
    manager->SkipCutscenes();
    EXPECT_EQ(ads->interstitials, std::vector<std::string>{"skipcutscene"});
    EXPECT_EQ(Showing(), "play");
}

TEST_F(StoryFlowTest, AnEmptyChainHandsOverAtOnceWithNoTimerAndSkipAsksNothing) {
    Make({});
    StartStory();
    EXPECT_EQ(Showing(), "play");
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
    EXPECT_FALSE(manager->holdsCutsceneTimer());
    // With no cutscene there was never a timer to hold, so the skip makes no request, unlike a
    // skip after a chain that has played out.
    manager->SkipCutscenes();
    EXPECT_TRUE(ads->interstitials.empty());
}

TEST_F(StoryFlowTest, PauseFreezesTheCutsceneAndTheSkipDelay) {
    Make({2.0f, 2.0f});
    StartStory();
    h.Advance(1.0);
    manager->PauseOn();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Advance counts unscaled time, so these ten seconds add nothing to game time. If they did,
    // both the 2 s cutscene and the 3 s skip delay would have run out.
    h.Advance(10.0);
    EXPECT_EQ(Showing(), "0");
    EXPECT_FALSE(SkipShown());
    manager->PauseOff();
    // Game time goes from 1.0 to 2.1 s, past the first cutscene's 2.0 s; the next 1.0 s makes 3.1
    // s and passes the skip delay.
    h.Advance(1.1);
    EXPECT_EQ(Showing(), "1");
    h.Advance(1.0);
    EXPECT_TRUE(SkipShown());
}

TEST_F(StoryFlowTest, BackAtTheMenuTheStoryIsPutAwayAndASecondGameHandsOverTheCatAtOnce) {
    Make({2.0f, 2.0f});
    StartStory();
    h.Advance(0.5);
    holder->SetActive(false);  // the menu comes back
    EXPECT_EQ(Showing(), "");  // neither the cutscene nor the cat stays drawn over the menu
    h.Advance(5.0);
    EXPECT_EQ(Showing(), "");
    StartStory();
    EXPECT_EQ(Showing(), "play");  // no opening the second time, and no banner
    EXPECT_EQ(RenderSettings::skybox().name, "Day");
    // Longer than the 3 s skip delay, so a delay started by the second game would have brought the
    // button up by the last check.
    h.Advance(5.0);
    EXPECT_EQ(Showing(), "play");
    EXPECT_EQ(ads->banners.size(), 1u);
    EXPECT_FALSE(SkipShown());
}

TEST_F(StoryFlowTest, MeowLastsOneSecondAndTheMusicFollowsTheSetting) {
    Make({});
    StartStory();
    manager->MeowSoundOn();
    EXPECT_TRUE(manager->MeowSound->activeSelf());
    h.Advance(1.1);
    EXPECT_FALSE(manager->MeowSound->activeSelf());

    manager->BGMOff(false);
    // The repeated call shows that the argument sets the state: a toggle would have turned the
    // music on again.
    manager->BGMOff(false);
    EXPECT_FALSE(manager->GameplayBGM->activeSelf());
    manager->BGMOff(true);
    EXPECT_TRUE(manager->GameplayBGM->activeSelf());
    // A restart starts the level again at once, so the music plays on.
    manager->RestartScene();
    EXPECT_TRUE(manager->GameplayBGM->activeSelf());
    EXPECT_EQ(ads->interstitials, std::vector<std::string>{"RestartScene"});
}

TEST(CutsceneManagerTest, PlaysEachCutsceneForItsTimeAndRefusesMismatchedLists) {
    struct Case {
        std::vector<float> durations;
        const char* after0_5;  // cutscenes showing 0.5 s in
        const char* after1_5;
    };
    // The first case has a duration for both shots, so at 1.5 s the second one is showing. The
    // other has one duration for two shots, and then not even the first may appear.
    for (const Case& c : {Case{{1.0f, 1.0f}, "0", "1"}, Case{{1.0f}, "", ""}}) {
        testing_support::Harness h;
        std::vector<SceneObject*> shots;
        h.Build([&](Scene& s) {
            // This object stays active, so the chain begins without a start call.
            auto& m = s.CreateObject("Cutscenes").AddComponent<CutsceneManager>();
            for (int i = 0; i < 2; ++i) {
                shots.push_back(&s.CreateObject("Shot" + std::to_string(i)));
                shots.back()->SetActive(false);
                m.cutscenes.emplace_back(shots.back());
            }
            m.cutsceneDurations = c.durations;
        });
        auto showing = [&] {
            std::string out;
            for (std::size_t i = 0; i < shots.size(); ++i) {
                if (shots[i]->activeSelf()) out += std::to_string(i);
            }
            return out;
        };
        h.Advance(0.5);
        EXPECT_EQ(showing(), c.after0_5);
        h.Advance(1.0);
        EXPECT_EQ(showing(), c.after1_5);
    }
}

}  // namespace
