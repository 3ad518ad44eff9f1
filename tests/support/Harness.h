#pragma once
// The headless test harness: an engine on the manual clock with one live scene, a log
// capture, and helpers to step frames and game time.

#include <functional>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace testing_support {

class Harness {
public:
    // `sceneName` matters to behaviours that act by the active scene's name.
    explicit Harness(double frameTime = 1.0 / 90.0, const std::string& sceneName = "Test")
        : engine_({.clock = engine::ClockMode::Manual, .manualFrameTime = frameTime}),
          scene_(&engine_.scenes().CreateScene(sceneName)) {}

    engine::Engine& engine() { return engine_; }
    engine::Scene& scene() { return *scene_; }
    engine::LogCapture& log() { return log_; }

    // Builds objects as a scene author would: the behaviours are created when it returns.
    void Build(const std::function<void(engine::Scene&)>& build) {
        engine::Engine::BuildScope scope(engine_);
        build(*scene_);
    }
    engine::SceneObject& Create(const std::string& name) { return scene_->CreateObject(name); }

    void Step(int frames = 1) { engine_.RunFrames(frames); }
    // Runs whole frames until `seconds` of unscaled time have passed.
    void Advance(double seconds) { engine_.RunFor(seconds); }
    void SetTimeScale(float scale) { engine_.clock().SetTimeScale(scale); }

private:
    engine::LogCapture log_;
    engine::Engine engine_;
    engine::Scene* scene_;
};

}  // namespace testing_support
