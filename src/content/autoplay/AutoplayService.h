#pragma once
// Runs a scripted play-through in the game itself: once the mode's scene is active and its
// cat exists, it puts the mode's script into that scene, and when the script has finished it
// asks the engine to quit. The script's result becomes the process's exit code.
//
// The random player is different: it plays every scene it finds itself in, from the first
// frame on. A scene change ends the player with its scene, and a fresh one (seeded from the
// run's seed and the number of scenes so far) joins the new scene at the end of that frame.
// It never finishes: the run ends when its time is up.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace content::autoplay {

class MischiefAutoplay;

enum class AutoplayMode { Mischief, Story, StoryCaught, Random };

// What the random player heads for once the main menu shows.
enum class RandomGoal { Any, Story, Mischief };
std::optional<RandomGoal> ParseRandomGoal(const std::string& name);

// The modes by their command-line names.
std::optional<AutoplayMode> ParseAutoplayMode(const std::string& name);
const std::vector<std::string>& AutoplayModeNames();
// The scene a mode plays in.
std::string AutoplaySceneName(AutoplayMode mode);

class AutoplayService : public engine::EngineService {
public:
    AutoplayService(engine::Engine& engine, AutoplayMode mode,
                    std::function<void(const std::string&)> report);
    // The random player, with its seed and goal.
    AutoplayService(engine::Engine& engine, std::uint64_t seed, RandomGoal goal,
                    std::function<void(const std::string&)> report);

    void OnFrameEnd() override;

    bool finished() const { return exitCode_.has_value(); }
    // The random player plays on until the run is stopped.
    bool endless() const { return mode_ == AutoplayMode::Random; }
    // 0 when the play-through succeeded, 1 when it failed; 1 while it has not finished.
    int exitCode() const { return exitCode_.value_or(1); }

private:
    void JoinActiveScene();

    engine::Engine& engine_;
    AutoplayMode mode_;
    std::function<void(const std::string&)> report_;
    engine::Ref<MischiefAutoplay> script_;
    engine::Ref<engine::Behaviour> randomPlayer_;
    std::uint64_t seed_ = 0;
    RandomGoal goal_ = RandomGoal::Any;
    std::uint64_t scenesPlayed_ = 0;
    bool started_ = false;
    std::optional<int> exitCode_;
};

}  // namespace content::autoplay
