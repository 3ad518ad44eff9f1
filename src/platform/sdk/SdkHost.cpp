/*
 * Owns the simulated outside services and ties them to the engine's frame. Services queue their
 * answers through the host; the input phase delivers those that are due, and the end of the frame
 * passes the banner edges to Input. Wall-clock time is derived from the engine's clock and one
 * reading of the system clock taken at construction.
 */
#include "platform/sdk/SdkHost.h"

#include <cassert>
#include <chrono>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/sdk/admob/MobileAds.h"
#include "platform/sdk/firebase/Analytics.h"
#include "platform/sdk/firebase/RemoteConfig.h"
#include "platform/sdk/gameanalytics/GameAnalytics.h"
#include "platform/sdk/max/MaxSdk.h"
#include "platform/sdk/sim/AdOverlay.h"
#include "platform/sdk/ump/ConsentInformation.h"

namespace engine::sdk {

// The start is the system time less the engine time already elapsed: a system time of 10,000 ms
// with the engine at 2.5 s gives 7,500, so WallMillis at 4 s returns 11,500.
SdkHost::SdkHost(Engine& engine, SdkConfig config)
    : engine_(engine),
      config_(std::move(config)),
      queue_(engine.clock()),
      wallStartMillis_(std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count() -
                       static_cast<std::int64_t>(engine.clock().realtimeSinceStartup() * 1000.0)) {
    overlay_ = std::make_unique<AdOverlay>(*this);
    analytics_ = std::make_unique<firebase::AnalyticsService>(*this);
    remoteConfig_ = std::make_unique<firebase::RemoteConfig>(*this);
    gameAnalytics_ = std::make_unique<gameanalytics::GameAnalyticsService>(*this);
    admob_ = std::make_unique<admob::AdMobService>(*this);
    max_ = std::make_unique<max::MaxService>(*this);
    consent_ = std::make_unique<ump::ConsentService>(*this);
}

// Defined here because the header only forward-declares the service types, and unique_ptr needs
// them complete to delete them.
SdkHost::~SdkHost() = default;

SdkHost* SdkHost::Find() {
    if (!Engine::HasCurrent()) return nullptr;
    return Engine::Current().GetService<SdkHost>();
}

SdkHost& SdkHost::Get() {
    SdkHost* host = Find();
    assert(host != nullptr && "the outside services are used before InstallSdk");
    return *host;
}

void SdkHost::OnInputPhase() {
    // Answers run before the tick, so whatever their callbacks did is already in place when
    // GameAnalytics ticks.
    queue_.DeliverDue();
    gameAnalytics_->Tick();
}

void SdkHost::OnFrameEnd() {
    Input* input = engine_.GetService<Input>();
    if (input == nullptr) return;
    const Vector2 screen{static_cast<float>(input->screenWidth()),
                         static_cast<float>(input->screenHeight())};
    const AdOverlay::CoveredEdges edges = overlay_->BannerEdges(screen);
    input->SetCoveredEdges(edges.bottom, edges.top);
}

void SdkHost::OnQuit() {
    // One last batch on the way out; whatever stays queued goes at the next start.
    if (sim().gameAnalytics.collectorReachable) gameAnalytics_->SendBatch();
}

std::string SdkHost::DataFile(const std::string& name) const {
    // Without this return an empty folder would yield "/name", a path at the root of the disk.
    if (config_.dataDir.empty()) return {};
    // Asked for just before a write: the folder is made then, never earlier.
    std::error_code ignored;
    // A failure to make the folder is not reported here; the path is returned all the same.
    std::filesystem::create_directories(config_.dataDir, ignored);
    return config_.dataDir + "/" + name;
}

double SdkHost::Now() const {
    return engine_.clock().realtimeSinceStartup();
}

std::int64_t SdkHost::WallMillis() const {
    return wallStartMillis_ + static_cast<std::int64_t>(Now() * 1000.0);
}

SdkHost& InstallSdk(Engine& engine, SdkConfig config) {
    return engine.AddService<SdkHost>(engine, std::move(config));
}

}  // namespace engine::sdk
