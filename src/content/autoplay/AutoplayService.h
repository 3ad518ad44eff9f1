#pragma once
// Runs the random player in the game itself: it plays every scene it finds itself in, from
// the first frame on. A scene change ends the player with its scene, and a fresh one (seeded
// from the run's seed and the number of scenes so far) joins the new scene at the end of that
// frame. It never finishes: the run ends when its time is up. (The scripted play-throughs of
// the modes are scenario files, played by the scenario runner.)

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

namespace content::autoplay {

// What the random player heads for once the main menu shows.
enum class RandomGoal { Any, Story, Mischief };
std::optional<RandomGoal> ParseRandomGoal(const std::string& name);

class AutoplayService : public engine::EngineService {
public:
    AutoplayService(engine::Engine& engine, std::uint64_t seed, RandomGoal goal,
                    std::function<void(const std::string&)> report);

    void OnFrameEnd() override;

private:
    void JoinActiveScene();

    engine::Engine& engine_;
    std::function<void(const std::string&)> report_;
    engine::Ref<engine::Behaviour> randomPlayer_;
    std::uint64_t seed_ = 0;
    RandomGoal goal_ = RandomGoal::Any;
    std::uint64_t scenesPlayed_ = 0;
};

}  // namespace content::autoplay
