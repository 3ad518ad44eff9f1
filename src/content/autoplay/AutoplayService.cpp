#include "content/autoplay/AutoplayService.h"

#include <utility>

#include "content/autoplay/RandomAutoplay.h"
#include "platform/core/SceneObject.h"

namespace content::autoplay {

std::optional<RandomGoal> ParseRandomGoal(const std::string& name) {
    if (name == "any") return RandomGoal::Any;
    if (name == "story") return RandomGoal::Story;
    if (name == "mischief") return RandomGoal::Mischief;
    return std::nullopt;
}

AutoplayService::AutoplayService(engine::Engine& engine, std::uint64_t seed, RandomGoal goal,
                                 std::function<void(const std::string&)> report)
    : engine_(engine), report_(std::move(report)), seed_(seed), goal_(goal) {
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
    if (!randomPlayer_) JoinActiveScene();
}

}  // namespace content::autoplay
