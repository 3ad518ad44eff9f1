#include "content/autoplay/AutoplayService.h"

#include <utility>

#include "content/autoplay/MischiefAutoplay.h"
#include "content/autoplay/RandomAutoplay.h"
#include "content/autoplay/StoryAutoplay.h"
#include "platform/core/SceneObject.h"
#include "player/CatController.h"

namespace content::autoplay {

std::optional<AutoplayMode> ParseAutoplayMode(const std::string& name) {
    if (name == "mischief") return AutoplayMode::Mischief;
    if (name == "story") return AutoplayMode::Story;
    if (name == "story-caught") return AutoplayMode::StoryCaught;
    if (name == "random") return AutoplayMode::Random;
    return std::nullopt;
}

const std::vector<std::string>& AutoplayModeNames() {
    static const std::vector<std::string> names = {"mischief", "story", "story-caught", "random"};
    return names;
}

std::optional<RandomGoal> ParseRandomGoal(const std::string& name) {
    if (name == "any") return RandomGoal::Any;
    if (name == "story") return RandomGoal::Story;
    if (name == "mischief") return RandomGoal::Mischief;
    return std::nullopt;
}

std::string AutoplaySceneName(AutoplayMode mode) {
    return mode == AutoplayMode::Mischief ? "MischiefMode" : "StoryModeScene";
}

AutoplayService::AutoplayService(engine::Engine& engine, AutoplayMode mode,
                                 std::function<void(const std::string&)> report)
    : engine_(engine), mode_(mode), report_(std::move(report)) {}

AutoplayService::AutoplayService(engine::Engine& engine, std::uint64_t seed, RandomGoal goal,
                                 std::function<void(const std::string&)> report)
    : engine_(engine),
      mode_(AutoplayMode::Random),
      report_(std::move(report)),
      seed_(seed),
      goal_(goal) {
    if (report_) report_("autoplay: random player, seed " + std::to_string(seed));
}

void AutoplayService::JoinActiveScene() {
    engine::Scene& scene = engine_.scenes().GetActiveScene();
    engine::SceneObject& holder = scene.CreateObject("Random Player");
    auto& player = holder.AddComponent<RandomAutoplay>();
    // Each scene's player draws its own numbers, still fixed by the run's seed.
    player.seed = seed_ + 0x9E3779B97F4A7C15ull * scenesPlayed_++;
    // The menu shows one mode's card at a time; the arrows turn to the other one.
    if (goal_ == RandomGoal::Story) player.favoured = {"Option1Play", "LeftArrow"};
    if (goal_ == RandomGoal::Mischief) player.favoured = {"Option2Play", "RightArrow"};
    // A first start holds on the privacy policy; heading anywhere means accepting it.
    if (goal_ != RandomGoal::Any) player.favoured.emplace_back("AcceptButton");
    player.report = report_;
    randomPlayer_ = &player;
    if (report_) report_("autoplay: random player in " + scene.name());
}

void AutoplayService::OnFrameEnd() {
    if (exitCode_) return;
    if (mode_ == AutoplayMode::Random) {
        if (!randomPlayer_) JoinActiveScene();
        return;
    }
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
