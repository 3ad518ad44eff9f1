// The play-through setting of the command line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Options.h"

// Checks how the play-through arguments are accepted, refused and combined, then plays one run for
// real. The first two tests only call ParseOptions and compare its error text, which is empty when
// the arguments are good; refusals sit in tables of arguments and exact messages, so rewording a
// message means changing its row. The last test starts the game as a child process through
// game_run and reads what it prints, so it depends on the wording of those log lines too.
TEST(AutoplayOptions, OnlyKnownModesAndOnlyInTheirOwnScene) {
    EXPECT_TRUE(app::ParseOptions({}).options.autoplay.empty());
    const app::ParseResult good = app::ParseOptions({"--headless", "--autoplay", "mischief"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.autoplay, "mischief");
    EXPECT_EQ(app::ParseOptions({"--scene=MischiefMode", "--autoplay=mischief"}).error, "");
    EXPECT_EQ(app::ParseOptions({"--scene=StoryModeScene", "--autoplay=story"}).error, "");
    EXPECT_TRUE(app::ParseOptions({"--autoplay", "tutorial", "--autoplay-input", "x11"})
                    .options.autoplayOverX11);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // Messages are compared whole, quoted value included. Modes are case-sensitive, so 'Mischief'
    // is refused like an unknown word. An empty file name after --scenario counts as a bad value,
    // while --autoplay at the end of the line counts as having none.
    const Case bad[] = {
        {{"--autoplay", "stories"},
         "--autoplay must be tutorial, mischief, story, story-caught or random (got 'stories')"},
        {{"--autoplay=Mischief"},
         "--autoplay must be tutorial, mischief, story, story-caught or random (got 'Mischief')"},
        {{"--autoplay"}, "--autoplay needs a value (MODE)"},
        {{"--autoplay", "mischief", "--scene", "StoryModeScene"},
         "--autoplay mischief plays in the scene MischiefMode (got --scene 'StoryModeScene')"},
        {{"--autoplay", "story", "--scene", "MischiefMode"},
         "--autoplay story plays in the scene StoryModeScene (got --scene 'MischiefMode')"},
        {{"--autoplay", "story-caught", "--scene", "Tutorial"},
         "--autoplay story-caught plays in the scene StoryModeScene (got --scene 'Tutorial')"},
        {{"--autoplay-input", "xtest"}, "--autoplay-input must be inject or x11 (got 'xtest')"},
        // Only the tutorial's player and scenarios touch through the display, in a window.
        {{"--autoplay-input", "x11", "--autoplay", "story"},
         "--autoplay-input x11 needs --autoplay tutorial or --scenario"},
        {{"--headless", "--autoplay", "tutorial", "--autoplay-input", "x11"},
         "--autoplay-input x11 needs a window (no --headless)"},
        {{"--headless", "--scenario", "a.json", "--autoplay-input", "x11"},
         "--autoplay-input x11 needs a window (no --headless)"},
        // A scenario file says where it starts, on which network, and when it ends.
        {{"--scenario", "a.json", "--scene", "Tutorial"},
         "--scenario cannot be used with --scene (the scenario file says where it starts and "
         "how long it plays)"},
        {{"--scenario", "a.json", "--autoplay", "story"},
         "--scenario cannot be used with --autoplay (the scenario file says where it starts and "
         "how long it plays)"},
        {{"--scenario", "a.json", "--seconds", "3"},
         "--scenario cannot be used with --frames and --seconds (the scenario file says where it "
         "starts and how long it plays)"},
        {{"--scenario", ""}, "--scenario needs a file name (got '')"},
    };
    for (const Case& c : bad) {
        // Names the row in a failure by its first argument, so each row needs at least one:
        // front() on an empty list is undefined.
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.error);
    }
}

TEST(AutoplayOptions, TheRandomPlayerRunsHeadlessForAGivenTimeWithItsSeedAndGoal) {
    const app::ParseResult good =
        app::ParseOptions({"--headless", "--autoplay", "random", "--seconds", "3600", "--seed",
                           "42", "--goal", "mischief", "--stats-every", "10"});
    EXPECT_EQ(good.error, "");
    EXPECT_EQ(good.options.seed, 42u);
    EXPECT_EQ(good.options.goal, "mischief");
    EXPECT_EQ(good.options.statsEvery, 10.0);
    // Any start scene will do: it plays whatever it finds.
    EXPECT_EQ(
        app::ParseOptions({"--headless", "--autoplay=random", "--frames=10", "--scene", "Tutorial"})
            .error,
        "");

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // The first two rows each lack one thing a random run needs: --headless, then a length. The
    // next two lack the random mode that --seed and --goal belong to. The rows for seed -1 and
    // goal 'tutorial' lack it as well, yet expect the message about the value, so a bad value has
    // to be reported before a bad combination.
    const Case bad[] = {
        {{"--autoplay", "random", "--seconds", "5"}, "--autoplay random needs --headless"},
        {{"--headless", "--autoplay", "random"}, "--autoplay random needs --seconds or --frames"},
        {{"--headless", "--seed", "3", "--seconds", "5"}, "--seed needs --autoplay random"},
        {{"--headless", "--autoplay", "mischief", "--goal", "story"},
         "--goal needs --autoplay random"},
        {{"--seed", "-1"}, "--seed needs a whole number >= 0 (got '-1')"},
        {{"--seed", "12x"}, "--seed needs a whole number >= 0 (got '12x')"},
        {{"--goal", "tutorial"}, "--goal must be any, story or mischief (got 'tutorial')"},
        {{"--stats-every", "0"}, "--stats-every must be a positive number (got '0')"},
        {{"--stats-every", "soon"}, "--stats-every needs a number (got 'soon')"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args.front());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.error);
    }
}

TEST(AutoplayOptions, ARandomRunPrintsItsSeedAndItsStatsAndEndsWithZeroWhenItsTimeIsUp) {
    // The process id keeps test processes that run at the same time out of each other's data
    // folder.
    const std::string data = ::testing::TempDir() + "mc-random-run-" + std::to_string(::getpid());
    const game_run::GameRun run =
        game_run::RunGameWith({"--headless", "--autoplay", "random", "--seed", "3", "--seconds",
                               "20", "--stats-every", "10", "--data-dir", data});
    std::filesystem::remove_all(data);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("autoplay: random player, seed 3\n"), std::string::npos);
    EXPECT_NE(run.output.find("autoplay: random player in Boot\n"), std::string::npos);
    // One line every 10 s of game time, the last one at the end of the run.
    std::vector<std::string> times;
    // Resuming one character past the last match moves the search on to the next stats line; npos
    // ends it when none is left.
    for (std::size_t at = run.output.find("stats: t="); at != std::string::npos;
         at = run.output.find("stats: t=", at + 1)) {
        const std::string line = run.output.substr(at, run.output.find('\n', at) - at);
        // The time starts after the 9 characters of "stats: t=" and runs to the next space: in
        // "stats: t=10.0 objects=5" that space is at 13, so 4 characters, "10.0", are kept.
        times.push_back(line.substr(9, line.find(' ', 9) - 9));
        EXPECT_NE(line.find(" objects="), std::string::npos) << line;
        EXPECT_NE(line.find(" routines="), std::string::npos) << line;
        EXPECT_NE(line.find(" rss_kb="), std::string::npos) << line;
    }
    // 20 s of play with a line every 10 s gives two lines. Comparing them as text fixes the single
    // decimal as well as the count and order.
    EXPECT_EQ(times, (std::vector<std::string>{"10.0", "20.0"}));
}
