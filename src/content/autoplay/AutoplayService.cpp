#include "content/autoplay/AutoplayService.h"

#include <utility>

#include "content/autoplay/MischiefAutoplay.h"
#include "content/autoplay/StoryAutoplay.h"
#include "platform/core/SceneObject.h"
#include "player/CatController.h"

namespace content::autoplay {

std::optional<AutoplayMode> ParseAutoplayMode(const std::string& name) {
    if (name == "mischief") return AutoplayMode::Mischief;
    if (name == "story") return AutoplayMode::Story;
    if (name == "story-caught") return AutoplayMode::StoryCaught;
    return std::nullopt;
}

const std::vector<std::string>& AutoplayModeNames() {
    static const std::vector<std::string> names = {"mischief", "story", "story-caught"};
    return names;
}

std::string AutoplaySceneName(AutoplayMode mode) {
    return mode == AutoplayMode::Mischief ? "MischiefMode" : "StoryModeScene";
}

AutoplayService::AutoplayService(engine::Engine& engine, AutoplayMode mode,
                                 std::function<void(const std::string&)> report)
    : engine_(engine), mode_(mode), report_(std::move(report)) {}

void AutoplayService::OnFrameEnd() {
    if (exitCode_) return;
    if (!started_) {
        engine::Scene& scene = engine_.scenes().GetActiveScene();
        if (scene.name() != AutoplaySceneName(mode_)) return;
        // The story's cat waits, switched off, behind the menu the script has to get past.
        if (mode_ == AutoplayMode::Mischief && !CatController::instance) return;
        engine::SceneObject& holder = scene.CreateObject("Autoplay");
        MischiefAutoplay* script = nullptr;
        if (mode_ != AutoplayMode::Mischief) {
            auto& story = holder.AddComponent<StoryAutoplay>();
            story.caught = mode_ == AutoplayMode::StoryCaught;
            script = &story;
        } else {
            script = &holder.AddComponent<MischiefAutoplay>();
        }
        script->report = report_;
        script_ = script;
        started_ = true;
        return;
    }
    if (!script_) {
        if (report_) report_("autoplay: FAILED: the scene ended before the run did");
        exitCode_ = 1;
    } else if (script_->finished()) {
        exitCode_ = script_->result;
    }
    if (exitCode_) engine_.RequestQuit();
}

}  // namespace content::autoplay
