// mischief-cat: the game, in a window or headless.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "AdScreen.h"
#include "FrameTiming.h"
#include "GameWindow.h"
#include "Options.h"
#include "ScenarioRun.h"
#include "content/BuildList.h"
#include "content/autoplay/AutoplayService.h"
#include "platform/app/Application.h"
#include "platform/app/FrameStats.h"
#include "platform/app/Haptics.h"
#include "platform/app/ProcessClock.h"
#include "platform/app/ProcessMemory.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/ModelAsset.h"
#include "platform/render/Picture.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPainter.h"
#include "platform/sdk/SdkHost.h"
#include "platform/sdk/sim/AdOverlay.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"
#include "settings/PrefKeys.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "mischief-cat: %s\n\n%s", message.c_str(), app::Usage().c_str());
    return 2;
}

// True when the folder that `file` goes in exists (or it names none).
bool FolderExists(const std::string& file) {
    const auto folder = std::filesystem::path(file).parent_path();
    std::error_code ec;
    return folder.empty() || std::filesystem::is_directory(folder, ec);
}

// Why the player's data folder cannot be used, or nothing. A folder that does not exist yet
// is fine: the first save makes it.
std::string DataFolderProblem(const std::string& folder) {
    std::error_code ec;
    const auto status = std::filesystem::status(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) {
        return "cannot be used: '" + folder + "': " + ec.message();
    }
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status)) {
        return "is not a folder: '" + folder + "'";
    }
    // A missing folder under a file, or under one that cannot be searched.
    for (auto parent = std::filesystem::path(folder).parent_path(); !parent.empty();
         parent = parent.parent_path()) {
        const auto up = std::filesystem::status(parent, ec);
        if (ec && ec != std::errc::no_such_file_or_directory) {
            return "cannot be used: '" + folder + "': " + ec.message();
        }
        if (std::filesystem::exists(up)) {
            if (!std::filesystem::is_directory(up)) return "is not a folder: '" + folder + "'";
            break;
        }
        if (parent == parent.parent_path()) break;
    }
    return {};
}

// True when `file` is a regular file this process can open for reading.
bool FileReadable(const std::string& file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;
    return std::ifstream(file).good();
}

engine::sdk::DevicePlatform SdkPlatform(engine::Platform platform) {
    switch (platform) {
        case engine::Platform::IOS:
            return engine::sdk::DevicePlatform::IPhone;
        case engine::Platform::Editor:
            return engine::sdk::DevicePlatform::WindowsEditor;
        case engine::Platform::Desktop:
            return engine::sdk::DevicePlatform::OtherDesktop;
        case engine::Platform::Android:
            break;
    }
    return engine::sdk::DevicePlatform::Android;
}

// One line of what the run holds, for long runs to watch for growth: scene objects,
// behaviours, timed routines, delayed invocations, tweens, the ad stand-ins' banner views and
// the resident memory.
void PrintStats(engine::Engine& engine) {
    const auto rss = engine::ResidentKilobytes();
    const auto* tweens = engine.GetService<engine::TweenService>();
    auto* sdk = engine.GetService<engine::sdk::SdkHost>();
    std::printf(
        "stats: t=%.1f scene=%s objects=%zu behaviours=%zu routines=%d invokes=%d tweens=%d "
        "banners=%zu rss_kb=%lld\n",
        engine.clock().unscaledTime(), engine.scenes().GetActiveScene().name().c_str(),
        engine.objectCount(), engine.behaviourCount(), engine.routines().liveCount(),
        engine.routines().pendingInvokeCount(), tweens != nullptr ? tweens->activeCount() : 0,
        sdk != nullptr ? sdk->overlay().banners().size() : 0,
        static_cast<long long>(rss.value_or(-1)));
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) fails the write that passes it, which every writer
    // reports, instead of killing the game without a word.
    std::signal(SIGXFSZ, SIG_IGN);
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) return Fail(parsed.error);
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }
    // The house's props and the family are drawn headless too (pictures, rendered runs, the
    // scenarios), and a run without them is not the game: a missing or damaged model stops
    // the start, before anything is written.
    const auto modelsBegan = std::chrono::steady_clock::now();
    if (const std::string broken = engine::ModelAsset::Preload(engine::ModelAsset::ShippedModels());
        !broken.empty()) {
        std::fprintf(stderr, "mischief-cat: %s\n", broken.c_str());
        return 2;
    }
    // So are the pictures of the menu and the title screen.
    if (const std::string broken = engine::Pictures::Preload(engine::Pictures::Shipped());
        !broken.empty()) {
        std::fprintf(stderr, "mischief-cat: %s\n", broken.c_str());
        return 2;
    }
    const double modelsMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - modelsBegan)
            .count();
    if (!options.scenario.empty()) return app::RunScenario(options);
    // The scripted play-throughs are scenario files of their own.
    if (const std::string file = app::AutoplayScenarioFile(options.autoplay); !file.empty()) {
        app::Options played = options;
        played.scenario = file;
        played.autoplay.clear();
        return app::RunScenario(played);
    }

    const bool randomPlayer = options.autoplay == "random";
    const std::string& startScene = options.scene;
    auto buildList = content::BuildList();
    int startIndex = 0;
    if (!startScene.empty()) {
        startIndex = -1;
        for (std::size_t i = 0; i < buildList.size(); ++i) {
            if (engine::SceneManager::NameFromPath(buildList[i].path) == startScene) {
                startIndex = static_cast<int>(i);
            }
        }
        if (startIndex < 0) return Fail("no scene named '" + startScene + "' in the build list");
    }
    const bool wantPicture = !options.screenshot.empty();
    if (wantPicture && !FolderExists(options.screenshot)) {
        return Fail("the folder for --screenshot does not exist: '" +
                    std::filesystem::path(options.screenshot).parent_path().string() + "'");
    }
    if (!options.logFile.empty() && !FolderExists(options.logFile)) {
        return Fail("the folder for --log-file does not exist: '" +
                    std::filesystem::path(options.logFile).parent_path().string() + "'");
    }
    const std::string dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir;
    if (const std::string problem = DataFolderProblem(dataDir); !problem.empty()) {
        return Fail((options.dataDir.empty() ? "the data folder " : "--data-dir ") + problem);
    }
    const bool timeFrames = !options.frameStats.empty();
    if (timeFrames && !FolderExists(options.frameStats)) {
        return Fail("the folder for --frame-stats does not exist: '" +
                    std::filesystem::path(options.frameStats).parent_path().string() + "'");
    }

    // The outside services' settings are checked before anything is written. A damaged
    // remote-config template is the server's fault, not the player's: it is reported and the
    // game runs on its defaults.
    const std::string simFile =
        options.sdkSimFile.empty() ? app::AssetsDir() + "/sdk_sim.json" : options.sdkSimFile;
    engine::sdk::SimLoadResult sim = engine::sdk::LoadSimSettings(simFile);
    if (!sim.error.empty()) {
        std::fprintf(stderr, "mischief-cat: %s\n", sim.error.c_str());
        return 2;
    }
    // A template named on the command line that cannot be read is a bad setting, not a
    // server fault: the player asked for that file.
    if (!options.remoteConfigFile.empty() && !FileReadable(options.remoteConfigFile)) {
        std::fprintf(stderr, "mischief-cat: --remote-config: cannot read '%s'\n",
                     options.remoteConfigFile.c_str());
        return 2;
    }
    const std::string templateFile = options.remoteConfigFile.empty()
                                         ? app::AssetsDir() + "/remote_config.json"
                                         : options.remoteConfigFile;
    engine::sdk::firebase::RemoteTemplateLoad remoteTemplate =
        engine::sdk::firebase::LoadRemoteTemplate(templateFile);

    if (options.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
    {
        char line[64];
        std::snprintf(line, sizeof line, "models loaded in %.1f ms", modelsMs);
        engine::Log::Debug(line);
    }
    if (!options.logFile.empty() && !engine::Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "mischief-cat: cannot write the log file '%s'\n",
                     options.logFile.c_str());
        return 2;
    }

    const bool touch = options.touch;
    // A window on the desktop; headless runs open an off-screen one only to take a picture
    // or to draw every frame (--render).
    std::unique_ptr<engine::Window> window;
    if (!options.headless || wantPicture || options.render) {
        std::string error;
        window = engine::Window::Open(
            {.width = options.windowWidth,
             .height = options.windowHeight,
             .fullscreen = options.fullscreen && !options.headless,
             .offscreen = options.headless,
             .touchEmulation = touch,
             .depthBuffer = app::WindowNeedsDepth(dataDir, options.graphicsQuality)},
            error);
        if (!window) {
            if (options.headless) {
                std::fprintf(stderr, "mischief-cat: %s\n", error.c_str());
            } else {
                std::fprintf(stderr,
                             "mischief-cat: %s; without one, try ./play --headless --autoplay "
                             "mischief\n",
                             error.c_str());
            }
            return 1;
        }
        app::ShowCatIcon(*window);
    }

    engine::Engine engine(
        {.clock = options.headless ? engine::ClockMode::Manual : engine::ClockMode::Real,
         .manualFrameTime = options.fixedDt,
         .headless = options.headless,
         .timeFrames = timeFrames});
    engine.AddService<engine::ApplicationService>(
        engine::ApplicationSettings{.platform = options.platform,
                                    .network = options.network,
                                    .launchBrowser = !options.headless});
    engine.AddService<engine::TweenService>();
    engine.AddService<engine::HapticsService>();
    // Input first: the UI event system routes pointers inside its input phase.
    engine::Input& input = engine.AddService<engine::Input>();
    input.SetScreenSize(window ? window->pixelWidth() : options.windowWidth,
                        window ? window->pixelHeight() : options.windowHeight);
    input.SetTouchEmulation(touch);
    engine.AddService<engine::EventSystem>(input);
    // Without a device (or headless) the null backend keeps sources and timings working.
    engine.AddService<engine::AudioSystem>(
        options.audio.value_or(!options.headless) ? engine::OpenAudioDevice() : nullptr);
    engine::Renderer* renderer = nullptr;
    if (window) {
        renderer = &engine.AddService<engine::Renderer>();
        if (!renderer->ok()) {
            std::fprintf(stderr, "mischief-cat: %s\n", renderer->error().c_str());
            return 1;
        }
        renderer->SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
        if (wantPicture) {
            renderer->CaptureAt(options.screenshot, options.screenshotAt.value_or(0.0));
            // Headless frames are not shown, so only the captured one is drawn.
            renderer->drawEveryFrame = !options.headless || options.render;
        }
    }
    if (!remoteTemplate.error.empty()) {
        engine::Log::Error("Remote config template not used, the defaults apply: " +
                           remoteTemplate.error);
    }
    engine::sdk::InstallSdk(engine, {.dataDir = dataDir,
                                     .platform = SdkPlatform(options.platform),
                                     .sim = std::move(sim.settings),
                                     .remoteTemplate = std::move(remoteTemplate.value),
                                     .remoteTemplateError = remoteTemplate.error});
    if (renderer != nullptr) {
        // The test ads over the game, and the player's clicks on them.
        auto& ads =
            engine.AddService<app::AdScreen>(*engine.GetService<engine::sdk::SdkHost>(), input);
        renderer->SetOverlay([&ads](engine::UiPainter& painter) { ads.Draw(painter); },
                             [&ads] { return ads.Cover(); });
    }
    // Last, so that its save at quit comes after every other service has had its say.
    auto& store = engine.AddService<engine::PreferenceStore>(dataDir);
    // The level a player would pick in the settings menu, kept for the next start too.
    if (options.graphicsQuality) {
        store.SetInt(PrefKeys::GraphicsQuality.name, *options.graphicsQuality);
        store.Save();
    }
    content::autoplay::AutoplayService* player = nullptr;
    const auto print = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    if (randomPlayer) {
        const std::uint64_t seed = options.seed.value_or(
            (std::uint64_t{std::random_device{}()} << 32) ^ std::random_device{}());
        player = &engine.AddService<content::autoplay::AutoplayService>(
            engine, seed, *content::autoplay::ParseRandomGoal(options.goal), print);
    }
    engine.scenes().SetBuildList(std::move(buildList));
    engine.scenes().LoadScene(startIndex);
    engine.scenes().ProcessPending();  // the first frame already runs in the start scene

    const bool drawsEveryFrame = renderer != nullptr && renderer->drawEveryFrame;
    std::optional<engine::FrameStats> frameStats;
    if (timeFrames) frameStats.emplace(drawsEveryFrame);

    long frame = 0;
    double nextStats = options.statsEvery.value_or(0.0);
    double printedStatsAt = -1.0;  // game time of the last stat line
    while (!engine.quitRequested()) {
        if (window) {
            window->PumpEvents(engine);
            renderer->SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
            input.SetScreenSize(window->pixelWidth(), window->pixelHeight());
            if (engine.quitRequested()) break;
        }
        if (options.frames && frame >= *options.frames) break;
        if (options.seconds && engine.clock().unscaledTime() >= *options.seconds - 1e-9) break;
        engine.Frame();
        if (options.statsEvery && engine.clock().unscaledTime() >= nextStats - 1e-9) {
            PrintStats(engine);
            printedStatsAt = engine.clock().unscaledTime();
            nextStats += *options.statsEvery;
        }
        if (frameStats)
            app::AddTimedFrame(*frameStats, engine, drawsEveryFrame ? renderer : nullptr);
        if (++frame == 1) {
            if (const auto ms = engine::MillisecondsSinceProcessStart()) {
                engine::Log::Debug("first frame done " + std::to_string(*ms) +
                                   " ms after the process started");
                if (frameStats) frameStats->startToFirstFrameMs = *ms;
            }
        }
        if (renderer != nullptr && renderer->captureDone()) break;
        if (window && !options.headless) window->Present();
    }
    // The run's last state, unless the last frame has just said it.
    if (options.statsEvery && printedStatsAt != engine.clock().unscaledTime()) PrintStats(engine);
    const bool quitByItself = engine.quitRequested();
    engine.Shutdown();
    if (frameStats) {
        if (const std::string error = frameStats->WriteTo(options.frameStats); !error.empty()) {
            std::fprintf(stderr, "mischief-cat: %s\n", error.c_str());
            return 1;
        }
    }
    if (wantPicture) {
        if (!renderer->captureDone()) {
            std::fprintf(stderr, "mischief-cat: the run ended before the screenshot time\n");
            return 1;
        }
        if (!renderer->captureError().empty()) {
            std::fprintf(stderr, "mischief-cat: %s\n", renderer->captureError().c_str());
            return 1;
        }
        std::printf("mischief-cat: wrote %s\n", options.screenshot.c_str());
    }
    if (player != nullptr && quitByItself) {
        std::fprintf(stderr, "mischief-cat: the game quit before the end of the random run\n");
        return 1;
    }
    return 0;
}
