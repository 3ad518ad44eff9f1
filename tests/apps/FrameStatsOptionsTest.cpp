// The frame-timing settings of the command line, and the statistics file a timed run writes.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Options.h"
#include "platform/prefs/PreferenceStore.h"

// Checks the timing settings as parsed arguments, then starts the game as a child process and
// reads the JSON figures it leaves. Both run tests go the same way: make an empty folder named
// after the process id, show that a refused --frame-stats path leaves it empty, run without
// drawing, then run again with --render. The refused run has to come first, since the later runs
// fill the folder. Times differ between machines, so they are checked only for sign and order,
// while exact frame counts follow from the arguments.
TEST(FrameStatsOptions, SettingsAreCheckedBeforeTheRun) {
    const app::ParseResult good =
        app::ParseOptions({"--headless", "--render", "--frame-stats", "out/stats.json"});
    ASSERT_EQ(good.error, "");
    EXPECT_TRUE(good.options.render);
    EXPECT_EQ(good.options.frameStats, "out/stats.json");
    EXPECT_FALSE(app::ParseOptions({}).options.render);
    EXPECT_TRUE(app::ParseOptions({}).options.frameStats.empty());
    EXPECT_EQ(app::ParseOptions({"--graphics-quality", "low"}).options.graphicsQuality, 0);
    EXPECT_EQ(app::ParseOptions({"--graphics-quality=high"}).options.graphicsQuality, 2);
    EXPECT_FALSE(app::ParseOptions({}).options.graphicsQuality);

    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    // In the last row the first value is good and the second is not: a repeated setting is checked
    // again, and the message quotes '2', so the number that "high" is stored as is not accepted as
    // input.
    const Case bad[] = {
        {{"--frame-stats="}, "--frame-stats needs a file name (got '')"},
        {{"--frame-stats"}, "--frame-stats needs a value (FILE)"},
        {{"--render"}, "--render needs --headless"},
        {{"--headless", "--render=on"}, "--render takes no value"},
        {{"--graphics-quality", "ultra"},
         "--graphics-quality must be low, medium or high (got 'ultra')"},
        {{"--graphics-quality", "high", "--graphics-quality", "2"},
         "--graphics-quality must be low, medium or high (got '2')"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(app::ParseOptions(c.args).error, c.error);
    }
}

namespace {

// Parses without throwing: a missing, empty or malformed file gives a discarded value, which is
// not an object, so callers check is_object() before they look anything up.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in, nullptr, false);
}

}  // namespace

TEST(FrameStatsOptions, ATimedRunWritesItsFiguresAndABadFolderWritesNothing) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mc-frame-run-" + std::to_string(getpid()));
    // An earlier process with the same id may have left files here, which would make the emptiness
    // check below fail.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string data = (dir / "data").string();

    // Only dir itself exists: neither the folder for the statistics file nor the data folder has
    // been made. The emptiness check below therefore also shows that the refusal comes before the
    // data folder is created.
    const auto refused =
        game_run::RunGameWith({"--headless", "--frames", "3", "--data-dir", data, "--frame-stats",
                               (dir / "missing" / "stats.json").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("the folder for --frame-stats does not exist"), std::string::npos)
        << refused.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a bad setting writes nothing";

    // Headless: simulation times only; the scene loads are logged for the report.
    const auto simulated =
        game_run::RunGameWith({"--headless", "--frames", "6", "--verbose", "--data-dir", data,
                               "--frame-stats", (dir / "sim.json").string()});
    EXPECT_EQ(simulated.status, 0) << simulated.output;
    EXPECT_NE(simulated.output.find("scene Boot built in "), std::string::npos);
    EXPECT_NE(simulated.output.find("scene Boot swapped in in "), std::string::npos);
    const auto sim = ReadJson(dir / "sim.json");
    // Fatal, because the lookups below throw on anything but an object.
    ASSERT_TRUE(sim.is_object());
    EXPECT_EQ(sim["frames"], 5) << "the first frame is left out";
    EXPECT_GT(sim["simulation_ms_max"].get<double>(), 0.0);
    EXPECT_GE(sim["simulation_ms_max"].get<double>(), sim["simulation_ms_p50"].get<double>());
    EXPECT_GT(sim["peak_rss_mb"].get<double>(), 1.0);
    EXPECT_FALSE(sim.contains("render_ms_p50"));

    // --render draws each frame off screen, so render times are there too. (Leak checks are
    // off in that child: the GL driver keeps memory for the life of the process.)
    const auto drawn =
        game_run::RunGameWith({"--headless", "--render", "--window", "320x200", "--frames", "4",
                               "--data-dir", data, "--frame-stats", (dir / "drawn.json").string()},
                              {"ASAN_OPTIONS=detect_leaks=0"});
    EXPECT_EQ(drawn.status, 0) << drawn.output;
    const auto rendered = ReadJson(dir / "drawn.json");
    ASSERT_TRUE(rendered.is_object());
    EXPECT_EQ(rendered["frames"], 3);
    EXPECT_GT(rendered["render_ms_p50"].get<double>(), 0.0);
    // A frame's time takes in its drawing, so the frame with the longest render lasts at least
    // that long, and the longest frame cannot be shorter.
    EXPECT_GE(rendered["frame_ms_max"].get<double>(), rendered["render_ms_max"].get<double>());
    std::filesystem::remove_all(dir);
}

// The scripted play-throughs are scenarios: their timed runs write the same figures, over every
// start of the game the scenario makes, and draw each frame when asked to.
TEST(FrameStatsOptions, AScenarioRunIsTimedOverItsRestartsAndDrawnWithRender) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("mc-frame-scenario-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // A relative path, resolved from the working directory the child inherits, so this test has to
    // run from the folder that holds tests/.
    const std::string scenario = "tests/scenarios/consent-is-asked-once-over-a-restart.json";

    const auto refused = game_run::RunGameWith({"--headless", "--scenario", scenario, "--data-dir",
                                                (dir / "data").string(), "--frame-stats",
                                                (dir / "missing" / "stats.json").string()});
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.output.find("the folder for --frame-stats does not exist"), std::string::npos)
        << refused.output;
    EXPECT_TRUE(std::filesystem::is_empty(dir)) << "a bad setting writes nothing";

    // This run and the drawn one get separate data folders. What a run saves outlives it, so a
    // shared folder could make the second play differently and spoil the comparison of frame
    // counts.
    const auto simulated = game_run::RunGameWith(
        {"--headless", "--scenario", scenario, "--data-dir", (dir / "sim-data").string(),
         "--frame-stats", (dir / "sim.json").string()},
        {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(simulated.status, 0) << simulated.output;
    const auto sim = ReadJson(dir / "sim.json");
    ASSERT_TRUE(sim.is_object()) << "no figures from a scenario run";
    // Two starts of several game seconds each, at 90 frames a second.
    EXPECT_GT(sim["frames"].get<int>(), 400);
    EXPECT_GT(sim["simulation_ms_max"].get<double>(), 0.0);
    EXPECT_TRUE(sim.contains("start_to_first_frame_ms"));
    EXPECT_FALSE(sim.contains("render_ms_p50")) << "headless frames are not drawn";

    // Named because it is read again after the run: the stored quality must be 0, the value for
    // "low", and the fallback of -1 tells a setting that was never saved from a saved 0.
    const std::string drawnData = (dir / "drawn-data").string();
    const auto drawn = game_run::RunGameWith(
        {"--headless", "--render", "--window", "320x200", "--graphics-quality", "low", "--scenario",
         scenario, "--data-dir", drawnData, "--frame-stats", (dir / "drawn.json").string()},
        {"ASAN_OPTIONS=detect_leaks=0"});
    ASSERT_EQ(drawn.status, 0) << drawn.output;
    const auto rendered = ReadJson(dir / "drawn.json");
    ASSERT_TRUE(rendered.is_object());
    // Drawing may make each frame take longer, but must not change how many the scenario plays.
    EXPECT_EQ(rendered["frames"], sim["frames"]) << "the same scenario on the same clock";
    EXPECT_GT(rendered["render_ms_p50"].get<double>(), 0.0);
    EXPECT_GE(rendered["frame_ms_max"].get<double>(), rendered["render_ms_max"].get<double>());
    // The level chosen on the command line is the one the game kept.
    EXPECT_EQ(engine::PreferenceStore(drawnData).GetInt("GraphicsQuality", -1), 0);
    std::filesystem::remove_all(dir);
}
