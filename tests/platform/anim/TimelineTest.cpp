#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Harness.h"
#include "platform/anim/PlayableDirector.h"

using namespace engine;
using testing_support::Harness;

namespace {

struct Cutscene {
    SceneObject* root = nullptr;
    PlayableDirector* director = nullptr;
    std::shared_ptr<Timeline> timeline;
};

// A cutscene object that stays inactive until the test activates it, as authored scenes do.
Cutscene MakeCutscene(Scene& s, float duration, bool playOnAwake = true) {
    Cutscene c;
    c.root = &s.CreateObject("Cutscene");
    c.timeline = std::make_shared<Timeline>(duration);
    c.director = &c.root->AddComponent<PlayableDirector>();
    c.director->timeline = c.timeline;
    c.director->playOnAwake = playOnAwake;
    c.root->SetActive(false);
    return c;
}

TEST(TimelineTest, SignalFiresOnceAtItsTimeEvenWithFrameStepsLongerThanTheTimeline) {
    struct Case {
        double frameTime;
        DirectorWrapMode wrap;
        int framesToRun;
        int expectedFires;
    };
    // 0.25 s frames over a 1 s timeline with a signal at 0.5 s; 3 s frames jump the whole
    // timeline (the clock clamps a frame to its maximum, still past the end) in one step.
    const std::vector<Case> cases = {
        {0.25, DirectorWrapMode::None, 8, 1},
        {3.0, DirectorWrapMode::None, 3, 1},
        {0.25, DirectorWrapMode::Hold, 12, 1},
        {0.25, DirectorWrapMode::Loop, 12, 3},  // 3 s of play over a 1 s loop
    };
    for (const Case& c : cases) {
        Harness h(c.frameTime);
        Cutscene cut;
        std::vector<double> firedAt;
        h.Build([&](Scene& s) {
            cut = MakeCutscene(s, 1.0f);
            cut.director->extrapolationMode = c.wrap;
            cut.timeline->AddSignals().AddSignal(0.5f,
                                                 [&] { firedAt.push_back(cut.director->time()); });
        });
        cut.root->SetActive(true);
        h.Step(c.framesToRun);
        EXPECT_EQ(static_cast<int>(firedAt.size()), c.expectedFires) << "frame " << c.frameTime;
        for (double t : firedAt) EXPECT_GE(t, 0.5);
    }
}

TEST(TimelineTest, SignalFiresInTheFrameItsTimeIsReachedAndNotBefore) {
    Harness h(0.1);
    Cutscene cut;
    int fires = 0;
    h.Build([&](Scene& s) {
        cut = MakeCutscene(s, 2.0f);
        cut.timeline->AddSignals().AddSignal(0.55f, [&] { ++fires; });
    });
    cut.root->SetActive(true);
    h.Step(5);  // t = 0.5
    EXPECT_EQ(fires, 0);
    h.Step(1);  // t = 0.6
    EXPECT_EQ(fires, 1);
    // Jumping back starts a new pass: the signal fires again when reached again.
    cut.director->SetTime(0.2);
    h.Step(3);
    EXPECT_EQ(fires, 1);
    h.Step(1);
    EXPECT_EQ(fires, 2);
    // Jumping over a signal does not fire it.
    cut.director->SetTime(0.3);
    cut.director->SetTime(1.0);
    h.Step(2);
    EXPECT_EQ(fires, 2);
}

TEST(TimelineTest, SignalsThatEndOrRestartTheirOwnCutsceneTakeEffectOnce) {
    Harness h(0.1);
    Cutscene ending;
    Cutscene looping;
    int endSignals = 0;
    int later = 0;
    int stops = 0;
    int restarts = 0;
    h.Build([&](Scene& s) {
        ending = MakeCutscene(s, 2.0f);
        auto& signals = ending.timeline->AddSignals();
        signals.AddSignal(0.5f, [&] {
            ++endSignals;
            ending.root->SetActive(false);
        });
        signals.AddSignal(0.5f, [&] { ++later; });
        ending.director->stopped.emplace_back([&](PlayableDirector&) { ++stops; });

        looping = MakeCutscene(s, 2.0f);
        looping.timeline->AddSignals().AddSignal(0.5f, [&] {
            if (++restarts > 3) return;
            looping.director->Stop();
            looping.director->Play();
        });
    });
    ending.root->SetActive(true);
    looping.root->SetActive(true);
    h.Step(6);  // t = 0.6: one frame passes both signals' time
    EXPECT_EQ(endSignals, 1);
    EXPECT_EQ(later, 0) << "the cutscene was over before its second signal";
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(ending.director->state(), PlayState::Stopped);
    // Each restart begins a new pass, reached again half a second later, not in the same frame.
    EXPECT_EQ(restarts, 1);
    h.Step(5);
    EXPECT_EQ(restarts, 2);
}

TEST(TimelineTest, ActivationCaptionAndSoundCuesFollowThePlayhead) {
    Harness h(0.1);
    Cutscene cut;
    SceneObject* prop = nullptr;
    std::vector<std::string> sounds;
    int stops = 0;
    h.Build([&](Scene& s) {
        cut = MakeCutscene(s, 1.0f);
        prop = &s.CreateObject("Prop");
        cut.timeline->AddActivation(*prop, 0.3f, 0.6f);
        cut.timeline->AddCaptions().AddCaption(0.0f, 0.45f, "Granny is asleep");
        auto& cues = cut.timeline->AddSoundCues();
        cues.AddCue(0.2f, "Snore");
        cues.play = [&](const std::string& sound) { sounds.push_back(sound); };
        cut.director->stopped.emplace_back([&](PlayableDirector&) { ++stops; });
    });
    ASSERT_TRUE(prop->activeSelf());
    cut.root->SetActive(true);
    EXPECT_FALSE(prop->activeSelf()) << "outside its window from the first evaluation";
    EXPECT_EQ(PlayableDirector::ActiveCaption(), "Granny is asleep");
    h.Step(3);  // t = 0.3
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_EQ(sounds, std::vector<std::string>{"Snore"});
    h.Step(2);  // t = 0.5
    EXPECT_TRUE(cut.director->caption().empty());
    h.Step(2);  // t = 0.7
    EXPECT_FALSE(prop->activeSelf());
    EXPECT_TRUE(cut.director->playing());
    h.Step(4);  // past the end: stopped, and the prop is back as it was before playback
    EXPECT_EQ(cut.director->state(), PlayState::Stopped);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(prop->activeSelf());
    EXPECT_EQ(cut.director->time(), 0.0);
}

TEST(TimelineTest, PauseFreezesTimeScaleStopsGameTimeButNotUnscaledDirectors) {
    Harness h(0.1);
    Cutscene game;
    Cutscene real;
    h.Build([&](Scene& s) {
        game = MakeCutscene(s, 10.0f);
        real = MakeCutscene(s, 10.0f);
        real.director->timeUpdateMode = DirectorUpdateMode::UnscaledGameTime;
    });
    game.root->SetActive(true);
    real.root->SetActive(true);
    h.Step(2);
    game.director->Pause();
    h.Step(2);
    EXPECT_NEAR(game.director->time(), 0.2, 1e-6);
    game.director->Play();  // resumes where it paused
    h.SetTimeScale(0.0f);
    h.Step(2);
    EXPECT_NEAR(game.director->time(), 0.2, 1e-6);
    EXPECT_NEAR(real.director->time(), 0.6, 1e-6);
    // Deactivating the cutscene stops it; activating it again plays from the start.
    h.SetTimeScale(1.0f);
    game.root->SetActive(false);
    EXPECT_EQ(game.director->state(), PlayState::Stopped);
    game.root->SetActive(true);
    EXPECT_TRUE(game.director->playing());
    EXPECT_EQ(game.director->time(), 0.0);
}

TEST(TimelineTest, CameraPathInterpolatesBetweenKeysAndHoldsAtTheEnds) {
    Harness h(0.1);
    Cutscene cut;
    SceneObject* rig = nullptr;
    h.Build([&](Scene& s) {
        cut = MakeCutscene(s, 2.0f, false);
        rig = &s.CreateObject("Rig");
        cut.timeline->AddCameraPath(rig->transform())
            .AddKey(1.5f, {4.0f, 1.0f, 0.0f}, AngleAxis(90.0f, kUp))
            .AddKey(0.5f, {0.0f, 1.0f, 0.0f}, kIdentity);
    });
    cut.root->SetActive(true);
    cut.director->Play();
    EXPECT_NEAR(rig->transform().position().x, 0.0f, 1e-5f);  // before the first key
    cut.director->SetTime(1.0);
    EXPECT_NEAR(rig->transform().position().x, 2.0f, 1e-4f);
    EXPECT_NEAR(Angle(rig->transform().rotation(), AngleAxis(45.0f, kUp)), 0.0f, 0.1f);
    cut.director->SetTime(1.9);
    EXPECT_NEAR(rig->transform().position().x, 4.0f, 1e-5f);
}

}  // namespace
