// The random player through the game's real input: it gets presses in on whatever the scene
// shows, the same seed repeats the same run, and over scene changes a fresh player joins
// every scene the game goes to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SceneFixture.h"
#include "content/autoplay/AutoplayService.h"
#include "content/autoplay/RandomAutoplay.h"
#include "mischief/MischiefGameplay.h"
#include "platform/core/Time.h"

using namespace engine;
using content::autoplay::AutoplayService;
using content::autoplay::RandomAutoplay;
using content::autoplay::RandomGoal;

namespace {

constexpr int kPresses = 4;

// What one seeded player reported in the mischief scene until its fourth press (at most
// `seconds` of game time).
std::vector<std::string> PlayMischief(std::uint64_t seed, double seconds) {
    scene_test::SceneFixture f;
    f.Start(engine::Scenes().GetBuildIndexByName("MischiefMode"));
    f.Step();
    // Straight to the game: its controls show.
    MischiefGameplay::instance->SkipAllCutscenes();
    f.Step(2);
    std::vector<std::string> lines;
    auto& player = f.active().CreateObject("Random Player").AddComponent<RandomAutoplay>();
    player.seed = seed;
    player.report = [&lines](const std::string& line) { lines.push_back(line); };
    EXPECT_TRUE(f.StepUntil([&] { return player.presses() >= kPresses; }, seconds));
    // Still playing: the scene and its player are there at the end.
    EXPECT_EQ(f.activeName(), "MischiefMode");
    EXPECT_NE(f.Find("Random Player"), nullptr);
    return lines;
}

TEST(RandomAutoplay, PressesWhatTheSceneShowsAndTheSameSeedRepeatsTheRun) {
    const std::vector<std::string> first = PlayMischief(17, 180.0);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(PlayMischief(17, 180.0), first);
}

TEST(RandomAutoplay, AFreshPlayerJoinsEachSceneTheGameGoesTo) {
    // A first start: heading anywhere means accepting the privacy policy, and then the game
    // goes on to its tutorial.
    scene_test::SceneFixture f;
    std::vector<std::string> lines;
    f.engine().AddService<AutoplayService>(
        f.engine(), 5, RandomGoal::Story,
        [&lines](const std::string& line) { lines.push_back(line); });
    f.Start(0);
    ASSERT_TRUE(f.StepUntil([&] { return f.activeName() == "Tutorial"; }, 60.0));
    f.Step();
    std::vector<std::string> joined;
    for (const std::string& line : lines) {
        if (line.rfind("autoplay: random player", 0) == 0) joined.push_back(line);
    }
    const std::vector<std::string> expected = {"autoplay: random player, seed 5",
                                               "autoplay: random player in Boot",
                                               "autoplay: random player in Tutorial"};
    EXPECT_EQ(joined, expected);
    EXPECT_NE(f.Find("Random Player"), nullptr);
}

}  // namespace
