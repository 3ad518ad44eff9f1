#pragma once
// One start of the outside services' stand-ins over a data folder, on a headless engine that
// answers at once, with the log kept for the promise checks.

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/sdk/SdkHost.h"

namespace fuzzing {

struct SdkStart {
    engine::LogCapture log;
    engine::Engine engine{{.clock = engine::ClockMode::Manual}};
    engine::sdk::SdkHost* host = nullptr;

    SdkStart(const std::filesystem::path& folder,
             const std::function<void(engine::sdk::SimSettings&)>& tune) {
        engine.scenes().CreateScene("Fuzz");
        engine::sdk::SdkConfig config;
        config.dataDir = folder.string();
        config.sim.consent.updateLatency = 0;
        config.sim.consent.formSeconds = 0;
        if (tune) tune(config.sim);
        host = &engine::sdk::InstallSdk(engine, std::move(config));
    }
    std::string FirstLine() const { return log.lines().empty() ? "" : log.lines().front().text; }
};

}  // namespace fuzzing
