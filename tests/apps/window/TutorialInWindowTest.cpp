// A first start of the game in a real window on a virtual X display: the privacy policy is
// accepted, the tutorial played to its end and the menu reached by a pointer that goes through
// the X server, as a person's mouse would (the mouse acts as a finger). The run is judged by
// what the player saw (the panels and hints in order) and what the game stored: the accepted
// policy and the finished tutorial in the preference file, and the analytics stand-ins' files.

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "platform/prefs/PreferenceStore.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

bool OnPath(const std::string& tool) {
    const char* path = std::getenv("PATH");
    if (path == nullptr) return false;
    std::string rest = path;
    for (std::size_t start = 0; start <= rest.size();) {
        const std::size_t end = std::min(rest.find(':', start), rest.size());
        const fs::path candidate = fs::path(rest.substr(start, end - start)) / tool;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

struct GameRun {
    int status = -1;
    std::string output;  // stdout and stderr
};

GameRun Spawn(std::vector<std::string> args) {
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& s : args) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    GameRun run;
    std::array<char, 4096> buffer{};
    for (ssize_t n; spawned == 0 && (n = read(out[0], buffer.data(), buffer.size())) > 0;) {
        run.output.append(buffer.data(), static_cast<std::size_t>(n));
    }
    close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The game on a virtual display of its own (xvfb-run -a tries further display numbers when
// another program took the one it picked).
GameRun RunGameOnVirtualDisplay(const fs::path& data) {
    return Spawn({"xvfb-run", "-a", "-s", "-screen 0 1024x768x24", MC_GAME_BINARY, "--window",
                  "800x450", "--audio", "off", "--autoplay", "tutorial", "--autoplay-input", "x11",
                  "--data-dir", data.string()});
}

std::vector<nlohmann::json> JsonLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(nlohmann::json::parse(line));
    }
    return lines;
}

class TutorialInWindow : public ::testing::Test {
protected:
    TutorialInWindow() {
        data = fs::temp_directory_path() / ("mc-window-" + std::to_string(getpid()));
        fs::remove_all(data);
    }
    ~TutorialInWindow() override { fs::remove_all(data); }
    fs::path data;
};

TEST_F(TutorialInWindow, ThePointerAcceptsThePolicyPlaysTheTutorialAndGoesToTheMenu) {
    const GameRun run = RunGameOnVirtualDisplay(data);
    ASSERT_EQ(run.status, 0) << run.output;

    // What the player saw, in this order.
    const std::vector<std::string> seen = {
        "autoplay: touches go through the X display as the window's pointer",
        "autoplay: scene: Boot",
        "autoplay: panel: Privacy Policy",
        "autoplay: scene: Tutorial",
        "autoplay: hint: Press Start to begin.",
        "autoplay: panel: Walk with the stick: press the lower left of the screen and push up.",
        "autoplay: hint: Walk with the stick: press the lower left of the screen and push up.",
        "autoplay: panel: Find the blue pot on the coffee table.",
        "autoplay: hint: Look at the cushion on the floor and press Tear.",
        "autoplay: hint: Look at the pot and press Pick up.",
        "autoplay: panel: Now throw it: tap the right half of the screen where it should fly.",
        "autoplay: panel: Granny hears everything. Walk to the box and press Hide.",
        "[info] Cat is hiding in Box 1",
        "autoplay: hint: Tutorial Completed!",
        "autoplay: the tutorial is complete and stored",
        "autoplay: scene: StoryModeScene",
        "autoplay: back at the menu",
    };
    std::size_t from = 0;
    for (const std::string& line : seen) {
        const std::size_t at = run.output.find(line + "\n", from);
        ASSERT_NE(at, std::string::npos) << "missing, or out of order: " << line << "\n"
                                         << run.output;
        from = at + line.size();
    }

    // What the game stored.
    {
        const engine::PreferenceStore prefs(data.string());
        EXPECT_EQ(prefs.GetInt("PrivacyPolicy"), 1);
        EXPECT_EQ(prefs.GetInt("TutorialPlayed"), 1);
        EXPECT_EQ(prefs.GetInt("tutorialDone"), 1);
    }
    std::set<std::string> firebase;
    for (const nlohmann::json& event : JsonLines(data / "analytics_events.jsonl")) {
        firebase.insert(event.at("name").get<std::string>());
    }
    EXPECT_TRUE(firebase.count("GD_Other_Internet_Available")) << "the boot's check";
    EXPECT_TRUE(firebase.count("GD_SCREEN_Tutorial"));
    // GameAnalytics queues in its store and sends batches to the outbox every few seconds;
    // the tutorial's screen went out in one of them.
    EXPECT_TRUE(fs::exists(data / "ga_events.sqlite"));
    std::set<std::string> sent;
    for (const nlohmann::json& batch : JsonLines(data / "ga_outbox.jsonl")) {
        for (const nlohmann::json& event :
             nlohmann::json::parse(batch.at("body").get<std::string>())) {
            sent.insert(event.at("event_id").get<std::string>());
        }
    }
    EXPECT_TRUE(sent.count("GD_SCREEN_Tutorial"));
}

}  // namespace

int main(int argc, char** argv) {
    if (!OnPath("xvfb-run")) {
        std::printf("skipped: xvfb-run is not installed\n");
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
