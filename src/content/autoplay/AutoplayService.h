#pragma once
// Runs a scripted play-through in the game itself: once the mode's scene is active and its
// cat exists, it puts the mode's script into that scene, and when the script has finished it
// asks the engine to quit. The script's result becomes the process's exit code.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace content::autoplay {

class MischiefAutoplay;

enum class AutoplayMode { Mischief, Story, StoryCaught };

// The modes by their command-line names.
std::optional<AutoplayMode> ParseAutoplayMode(const std::string& name);
const std::vector<std::string>& AutoplayModeNames();
// The scene a mode plays in.
std::string AutoplaySceneName(AutoplayMode mode);

class AutoplayService : public engine::EngineService {
public:
    AutoplayService(engine::Engine& engine, AutoplayMode mode,
                    std::function<void(const std::string&)> report);

    void OnFrameEnd() override;

    bool finished() const { return exitCode_.has_value(); }
    // 0 when the play-through succeeded, 1 when it failed; 1 while it has not finished.
    int exitCode() const { return exitCode_.value_or(1); }

private:
    engine::Engine& engine_;
    AutoplayMode mode_;
    std::function<void(const std::string&)> report_;
    engine::Ref<MischiefAutoplay> script_;
    bool started_ = false;
    std::optional<int> exitCode_;
};

}  // namespace content::autoplay
