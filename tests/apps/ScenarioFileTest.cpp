// The scenario file reader: what a good file becomes, and the one-line message a bad one gets
// (naming the step and the field) before anything starts.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "GameRun.h"
#include "Scenario.h"

namespace {

// Checks the scenario reader by handing it JSON text and comparing what comes back, either a
// filled-in scenario with an empty error or a message naming the fault. Steps wraps a list of
// steps in a small valid scenario, so a test about one step does not trip over the file's own
// fields. The last test takes the longer path: it writes a file with a misspelt verb and starts
// the game on it, to show that the reader's message reaches the user with exit status 2.
std::string Steps(const std::string& steps) {
    return R"({"name": "t", "steps": [)" + steps + "]}";
}

TEST(ScenarioFile, AGoodFileKeepsEveryStepAndItsSettings) {
    const app::ScenarioRead read = app::ParseScenario(R"({
        "name": "tour", "player": "returning", "scene": "MischiefMode", "network": "offline",
        "window": [800, 600],
        "steps": [
          {"do": "tap", "on": "PLAY", "timeout": 5, "note": "to the game"},
          {"do": "hold", "key": "W", "seconds": 1.5},
          {"do": "look", "yaw": -30, "pitch": 10},
          {"do": "walk_to", "target": "Box 1", "within": 1.2},
          {"do": "expect_for", "that": {"not": {"chased": true}}, "seconds": 3},
          {"do": "wait_until", "that": {"all": [{"near": "Vase 1", "within": 2},
                                                {"pref": "Music", "is": 1},
                                                {"any": [{"time": "stopped"}, {"level": 2}]},
                                                {"punished": "cat", "times": 3}]}},
          {"do": "screenshot", "file": "end.png"},
          {"do": "restart"}
        ]})");
    ASSERT_EQ(read.error, "");
    const app::Scenario& s = read.scenario;
    EXPECT_EQ(s.name, "tour");
    EXPECT_EQ(s.player, app::PlayerKind::Returning);
    EXPECT_EQ(s.scene, "MischiefMode");
    EXPECT_FALSE(s.online);
    EXPECT_EQ(s.width, 800);
    EXPECT_EQ(s.height, 600);
    // The count is asserted because the checks below index up to steps[7], which would read past
    // the end of a shorter list.
    ASSERT_EQ(s.steps.size(), 8u);
    EXPECT_EQ(s.steps[0].verb, app::Verb::Tap);
    EXPECT_EQ(s.steps[0].text, "PLAY");
    EXPECT_EQ(s.steps[0].timeout, 5.0);
    EXPECT_EQ(s.steps[0].note, "to the game");
    EXPECT_EQ(s.steps[1].seconds, 1.5);
    // The hold step names no timeout, so it gets the default of 30 seconds, where the tap step
    // kept its own 5.
    EXPECT_EQ(s.steps[1].timeout, 30.0);
    EXPECT_EQ(s.steps[2].yaw, -30.0);
    EXPECT_EQ(s.steps[3].within, 1.2);
    // Describe turns a condition back into compact JSON, so one string comparison covers a whole
    // nested tree, with its field names, values and order.
    EXPECT_EQ(app::Describe(*s.steps[4].that), R"({"not":{"chased":true}})");
    EXPECT_EQ(app::Describe(*s.steps[5].that),
              R"({"all":[{"near":"Vase 1","within":2},{"pref":"Music","is":1},)"
              R"({"any":[{"time":"stopped"},{"level":2}]},{"punished":"cat","times":3}]})");
    EXPECT_EQ(s.steps[7].verb, app::Verb::Restart);
}

TEST(ScenarioFile, TheDefaultsAreANewPlayerOnlineInTheBootSceneAt1280x720) {
    // A throw step needs no field but 'do', so every value checked below comes from the reader's
    // defaults.
    const app::ScenarioRead read = app::ParseScenario(Steps(R"({"do": "throw"})"));
    ASSERT_EQ(read.error, "");
    EXPECT_EQ(read.scenario.player, app::PlayerKind::New);
    EXPECT_TRUE(read.scenario.online);
    // The reader leaves the scene name empty when the file gives none; it does not fill one in.
    EXPECT_EQ(read.scenario.scene, "");
    EXPECT_EQ(read.scenario.width, 1280);
    EXPECT_EQ(read.scenario.height, 720);
}

TEST(ScenarioFile, AMalformedFileIsNamedByStepAndField) {
    struct Case {
        std::string file;
        std::string error;
    };
    // Steps are counted from 1 but list items inside a condition from 0: a fault in the second
    // step says "step 2", while one in the second item of "all" says "that.all[1]". The verb joins
    // the step number only once it is known, as in "step 1 (tap)". Where a step has two faults,
    // one is reported: the tap with 'label' instead of 'on' is told of the unknown field, not of
    // the missing one.
    const std::vector<Case> cases = {
        {"[1]", "the scenario: must be a JSON object with \"name\" and \"steps\""},
        {R"({"name": "t"})", "the scenario: missing field 'steps'"},
        {R"({"name": "t", "steps": [], "colour": 1})",
         "the scenario: unknown field 'colour' (allowed: name, player, scene, network, window, "
         "steps)"},
        {R"({"name": "t", "player": "old", "steps": [{"do": "throw"}]})",
         "the scenario: field 'player' must be \"new\" or \"returning\""},
        {R"({"name": "t", "window": [1280], "steps": [{"do": "throw"}]})",
         "the scenario: field 'window' must be [width, height] in whole pixels"},
        {Steps(R"({"do": "throw"}, {"do": "tapp", "on": "PLAY"})"),
         "step 2: unknown verb \"tapp\" in field 'do' (known: tap, key, hold, look, look_at, "
         "walk_to, throw, wait, wait_until, expect, expect_for, network, background, "
         "screenshot, restart)"},
        {Steps(R"({"on": "PLAY"})"), "step 1: missing field 'do'"},
        {Steps(R"({"do": "tap", "label": "PLAY"})"),
         "step 1 (tap): unknown field 'label' (allowed: on, do, timeout, note)"},
        {Steps(R"({"do": "tap"})"), "step 1 (tap): missing field 'on'"},
        {Steps(R"({"do": "key", "key": "Q"})"),
         "step 1 (key): unknown key \"Q\" in field 'key' (known: W, A, S, D, E, F, R, H, Space, "
         "Shift, Escape, Tab, F11, Up, Down, Left, Right)"},
        {Steps(R"({"do": "wait", "seconds": "2"})"),
         "step 1 (wait): field 'seconds' must be a number"},
        {Steps(R"({"do": "hold", "key": "W", "seconds": 0})"),
         "step 1 (hold): field 'seconds' must be a positive number"},
        {Steps(R"({"do": "tap", "on": "PLAY", "timeout": -1})"),
         "step 1 (tap): field 'timeout' must be a positive number"},
        {Steps(R"({"do": "expect", "that": {"holdng": "Vase 1"}})"),
         "step 1 (expect): field 'that': unknown condition 'holdng' (known: scene, shown, "
         "pressable, time, ticked, holding, near, visible, chased, hiding, level, punished, "
         "pref, event, log, not, all, any)"},
        {Steps(R"({"do": "expect", "that": {"punished": "toddler", "times": 1}})"),
         "step 1 (expect), field 'that': field 'punished' must be \"cat\" or \"dog\""},
        {Steps(R"({"do": "expect", "that": {"punished": "dog", "times": 1.5}})"),
         "step 1 (expect), field 'that': field 'times' must be a whole number"},
        {Steps(R"({"do": "expect", "that": {"all": [{"scene": "Boot"}, {"chased": "yes"}]}})"),
         "step 1 (expect), field 'that.all[1]': field 'chased' must be true or false"},
        {Steps(R"({"do": "expect", "that": {"near": "Box 1"}})"),
         "step 1 (expect), field 'that': missing field 'within'"},
        {Steps(R"({"do": "expect", "that": {"scene": "Boot", "shown": "PLAY"}})"),
         "step 1 (expect): field 'that': one condition per object (found 'scene' and 'shown'; "
         "use \"all\" to join them)"},
        {Steps(R"({"do": "wait_until", "that": {"time": "paused"}})"),
         "step 1 (wait_until), field 'that': field 'time' must be \"running\" or \"stopped\""},
        {Steps(R"({"do": "screenshot", "file": "../up.png"})"),
         "step 1 (screenshot): field 'file' must be a plain file name ending in .png"},
        {Steps(R"({"do": "screenshot", "file": "view.png", "interface": "no"})"),
         "step 1 (screenshot): field 'interface' must be true or false"},
        {Steps(R"({"do": "network", "mode": "wifi"})"),
         "step 1 (network): field 'mode' must be \"online\" or \"offline\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // The whole message is compared, lists of known names included, so adding a verb, key or
        // condition means changing the expected texts above.
        EXPECT_EQ(app::ParseScenario(c.file).error, c.error);
    }
    // Kept out of the table because only the start of this message is fixed, not the detail after
    // it. rfind with position 0 looks at the start alone and gives 0 on a match.
    EXPECT_EQ(app::ParseScenario("{\"name\": ").error.rfind("not valid JSON: ", 0), 0u);
}

// Before the window opens, so it fails the same on a machine without a display.
TEST(ScenarioFile, TheGameExitsWithTwoOnATypoBeforeItStarts) {
    // This folder's name is the same on every run, so whatever an earlier run left behind is
    // removed first.
    const auto folder = std::filesystem::temp_directory_path() / "mischief-cat-scenario-typo";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string file = (folder / "typo.json").string();
    std::ofstream(file) << Steps(R"({"do": "wiat", "seconds": 1})");
    const auto data = folder / "data";
    // With SDL held to its x11 driver and no display to reach, opening a window would fail.
    // Getting the typo's message anyway shows that the scenario is read first.
    const game_run::GameRun run = game_run::RunGameWith(
        {"--scenario", file, "--data-dir", data.string()}, {"DISPLAY=", "SDL_VIDEODRIVER=x11"});
    EXPECT_EQ(run.status, 2) << run.output;
    // The file's path stands in front of the reader's own message; ParseScenario cannot supply it,
    // as it is given only the text.
    EXPECT_NE(run.output.find(file + ": step 1: unknown verb \"wiat\" in field 'do'"),
              std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(data));
    std::filesystem::remove_all(folder);
}

}  // namespace
