/*
 * Runs a scenario file against the game and turns the outcome into an exit code. RunScenario first
 * checks the request, then prepares the data folder, then calls PlayOneStart until a start ends
 * with something other than a restart. PlayOneStart builds a new window and engine, lets the
 * player act once before each frame, and shuts the game down again. The player and the frame
 * statistics live outside that loop, so the step reached, the clock and the timings carry over a
 * restart, while the game's saved state carries over through the data folder.
 */
#include "ScenarioRun.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "AdScreen.h"
#include "FrameTiming.h"
#include "GameWindow.h"
#include "Scenario.h"
#include "ScenarioPlayer.h"
#include "content/BuildList.h"
#include "platform/app/Application.h"
#include "platform/app/FrameStats.h"
#include "platform/app/Haptics.h"
#include "platform/app/ProcessClock.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MixerAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/input/ScriptedInput.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiPainter.h"
#include "platform/sdk/SdkHost.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/window/Window.h"
#include "platform/xtest/XTestInput.h"
#include "settings/PrefKeys.h"

namespace app {

namespace {

// Real seconds the game may take to show a touch sent through a display server.
constexpr double kDeliveryPatience = 30.0;

// Flushes each line, so that progress shows at once even when the output goes to a pipe or a file.
void Print(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// Returns the exit code, so a caller can report and leave in one statement. 2 marks a request that
// cannot be played and stays apart from 1, a run that failed.
int Malformed(const std::string& message) {
    std::fprintf(stderr, "mischief-cat: %s\n", message.c_str());
    return 2;
}

// A path that does not exist counts as empty, so a new folder may be named. An ordinary file does
// not, because is_directory turns it down before the listing is tried.
bool IsEmptyFolder(const std::string& folder) {
    std::error_code ec;
    if (!std::filesystem::exists(folder, ec)) return true;
    return std::filesystem::is_directory(folder, ec) &&
           std::filesystem::directory_iterator(folder, ec) == std::filesystem::directory_iterator();
}

// A fresh folder of its own under the system's temporary folder.
std::string FreshDataDir() {
    std::error_code ec;
    // mkdtemp overwrites the six X characters in this buffer with a unique ending and creates the
    // folder, so the string has to be writable and ends up as the folder's path.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "mischief-cat-scenario-XXXXXX").string();
    // An empty path is how failure reaches RunScenario.
    if (mkdtemp(pattern.data()) == nullptr) return {};
    return pattern;
}

// A returning player: the privacy policy accepted and the tutorial played, written through
// the game's own store as the game itself writes them.
bool WriteReturningPlayer(const std::string& dataDir) {
    // The game opens its own store over this folder later, in PlayOneStart, so the values must be
    // written out before this returns. Hence the explicit Save, whose result is passed on.
    engine::PreferenceStore store(dataDir);
    store.SetInt(PrefKeys::PrivacyPolicy.name, 1);
    store.SetInt(PrefKeys::TutorialDone.name, 1);
    store.SetInt(PrefKeys::TutorialPlayed.name, 1);
    store.SetInt(PrefKeys::FirstPlay.name, 2);
    return store.Save();
}

// The graphics-quality level the game starts at, stored as its settings menu stores it.
bool StoreGraphicsQuality(const std::string& dataDir, int level) {
    // For a returning player this is the second store opened on the same folder, so it has to keep
    // the values that WriteReturningPlayer saved there.
    engine::PreferenceStore store(dataDir);
    store.SetInt(PrefKeys::GraphicsQuality.name, level);
    return store.Save();
}

// Pictured: the --screenshot frame was written, which ends the run there.
// Unpictured: the scenario passed before the time a screenshot was asked for.
enum class StartEnd { Passed, Failed, Restart, Broken, Pictured, Unpictured };

// One start of the game, played by the scenario until it ends or asks for a restart. With
// `frameStats`, every frame of it is timed there.
StartEnd PlayOneStart(const Options& options, const Scenario& scenario, const std::string& dataDir,
                      int startIndex, ScenarioPlayer& player, engine::FrameStats* frameStats) {
    // Filled by Window::Open and by the X11 input's Open, and printed when either gives back null.
    std::string error;
    // Headless runs draw off screen, only the pictures they take.
    std::unique_ptr<engine::Window> window =
        engine::Window::Open({.width = scenario.width,
                              .height = scenario.height,
                              .fullscreen = options.fullscreen && !options.headless,
                              .offscreen = options.headless,
                              .touchEmulation = true,
                              .depthBuffer = WindowNeedsDepth(dataDir, std::nullopt)},
                             error);
    // The early returns from here down to Attach leave before the player knows this start, so they
    // owe it no Detach.
    if (!window) {
        std::fprintf(stderr, "mischief-cat: %s\n", error.c_str());
        return StartEnd::Broken;
    }
    ShowCatIcon(*window);
    // Headless, the clock is manual with options.fixedDt as its frame time, so game time does not
    // depend on how fast the machine is; with a window it follows real time. The engine is
    // declared after the window, so it is destroyed first on every way out.
    engine::Engine engine(
        {.clock = options.headless ? engine::ClockMode::Manual : engine::ClockMode::Real,
         .manualFrameTime = options.fixedDt,
         .headless = options.headless,
         .timeFrames = frameStats != nullptr});
    engine.AddService<engine::ApplicationService>(engine::ApplicationSettings{
        .platform = options.platform,
        .network = scenario.online ? engine::NetworkMode::Online : engine::NetworkMode::Offline,
        .launchBrowser = false});
    engine.AddService<engine::TweenService>();
    engine.AddService<engine::HapticsService>();
    engine::Input& input = engine.AddService<engine::Input>();
    input.SetScreenSize(window->pixelWidth(), window->pixelHeight());
    input.SetTouchEmulation(true);
    std::unique_ptr<engine::ScriptedInput> devices;
    // The player sees a ScriptedInput either way. Through X11 a touch travels by the display
    // server and may arrive frames later, which is why the loop below asks Delivered.
    if (options.autoplayOverX11) {
        devices = engine::XTestInput::Open(window->x11Window(), input, error);
        if (!devices) {
            std::fprintf(stderr, "mischief-cat: --autoplay-input x11: %s\n", error.c_str());
            return StartEnd::Broken;
        }
    } else {
        devices = std::make_unique<engine::InjectedInput>(input);
    }
    engine.AddService<engine::EventSystem>(input);
    // A sound choice in the options wins. Without one, a run with a window gets a device and a
    // headless run gets null.
    engine.AddService<engine::AudioSystem>(
        options.audio.value_or(!options.headless) ? engine::OpenAudioDevice() : nullptr);
    engine::Renderer& renderer = engine.AddService<engine::Renderer>();
    if (!renderer.ok()) {
        std::fprintf(stderr, "mischief-cat: %s\n", renderer.error().c_str());
        return StartEnd::Broken;
    }
    renderer.SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
    // Headless runs draw only the pictures they take, unless every frame is drawn for timing.
    renderer.drawEveryFrame = !options.headless || options.render;
    const bool wantPicture = !options.screenshot.empty();
    // Without a given time the picture is asked for at 0.0. The loop below looks for the result
    // after each frame.
    if (wantPicture) renderer.CaptureAt(options.screenshot, options.screenshotAt.value_or(0.0));

    const std::string simFile =
        options.sdkSimFile.empty() ? AssetsDir() + "/sdk_sim.json" : options.sdkSimFile;
    engine::sdk::SimLoadResult sim = engine::sdk::LoadSimSettings(simFile);
    // A bad simulation file ends the run, while a bad remote template is just logged, since the
    // game can go on with its defaults.
    if (!sim.error.empty()) {
        std::fprintf(stderr, "mischief-cat: %s\n", sim.error.c_str());
        return StartEnd::Broken;
    }
    const std::string templateFile = options.remoteConfigFile.empty()
                                         ? AssetsDir() + "/remote_config.json"
                                         : options.remoteConfigFile;
    engine::sdk::firebase::RemoteTemplateLoad remoteTemplate =
        engine::sdk::firebase::LoadRemoteTemplate(templateFile);
    if (!remoteTemplate.error.empty()) {
        engine::Log::Error("Remote config template not used, the defaults apply: " +
                           remoteTemplate.error);
    }
    engine::sdk::InstallSdk(engine, {.dataDir = dataDir,
                                     .platform = engine::sdk::DevicePlatform::Android,
                                     .sim = std::move(sim.settings),
                                     .remoteTemplate = std::move(remoteTemplate.value),
                                     .remoteTemplateError = remoteTemplate.error});
    // The SDK host is dereferenced without a check, so InstallSdk has to come before this.
    auto& ads = engine.AddService<AdScreen>(*engine.GetService<engine::sdk::SdkHost>(), input);
    renderer.SetOverlay([&ads](engine::UiPainter& painter) { ads.Draw(painter); },
                        [&ads] { return ads.Cover(); });
    // Opened over the folder RunScenario prepared, and added before the first scene is loaded, so
    // that the scene can find the stored values from its start.
    engine.AddService<engine::PreferenceStore>(dataDir);

    engine.scenes().SetBuildList(content::BuildList());
    engine.scenes().LoadScene(startIndex);
    engine.scenes().ProcessPending();
    // The player now refers to objects local to this function, so it has to be detached before
    // they go.
    player.Attach({engine, input, *devices, &ads, &renderer});

    // The value for each plain break below: the game quit, an input never arrived, or the capture
    // failed.
    StartEnd end = StartEnd::Broken;
    auto waitingSince = std::chrono::steady_clock::now();
    while (true) {
        window->PumpEvents(engine);
        renderer.SetFramebufferSize(window->pixelWidth(), window->pixelHeight());
        input.SetScreenSize(window->pixelWidth(), window->pixelHeight());
        if (engine.quitRequested()) {
            std::fprintf(stderr, "scenario: the game quit before the scenario's end\n");
            break;
        }
        // Ticks before engine.Frame, so the touches and keys sent here are there for the frame
        // that follows.
        const ScenarioPlayer::Status status = player.Tick();
        if (status == ScenarioPlayer::Status::Passed) {
            end = StartEnd::Passed;
            break;
        }
        if (status == ScenarioPlayer::Status::Failed) {
            end = StartEnd::Failed;
            break;
        }
        if (status == ScenarioPlayer::Status::Restart) {
            end = StartEnd::Restart;
            break;
        }
        // The wait is counted from the last frame on which nothing was outstanding: if that was at
        // 100 s, the run gives up just after 130 s. It uses real time, as the game's clock may be
        // manual. Until then frames go on, since the game must run to receive the input.
        if (devices->Delivered()) {
            waitingSince = std::chrono::steady_clock::now();
        } else if (std::chrono::duration<double>(std::chrono::steady_clock::now() - waitingSince)
                       .count() > kDeliveryPatience) {
            std::fprintf(stderr, "scenario: the game did not receive the last touch or key\n");
            break;
        }
        engine.Frame();
        if (frameStats != nullptr) {
            AddTimedFrame(*frameStats, engine, renderer.drawEveryFrame ? &renderer : nullptr);
            // The statistics are shared by all starts, so this holds once, after the first frame
            // of the whole run, and a restart does not overwrite the figure.
            if (frameStats->frames() == 1) {
                frameStats->startToFirstFrameMs = engine::MillisecondsSinceProcessStart();
            }
        }
        if (!options.headless) window->Present();
        // Done includes a capture that failed, so the error is looked at before the file is
        // announced.
        if (wantPicture && renderer.captureDone()) {
            if (!renderer.captureError().empty()) {
                std::fprintf(stderr, "mischief-cat: %s\n", renderer.captureError().c_str());
                break;
            }
            Print("mischief-cat: wrote " + options.screenshot);
            end = StartEnd::Pictured;
            break;
        }
    }
    // The scenario can pass before the capture is due, for example at 40 s with a screenshot asked
    // for at 60 s. That must not count as success, because the picture does not exist.
    if (end == StartEnd::Passed && wantPicture) {
        std::fprintf(stderr, "mischief-cat: the scenario ended before the screenshot time\n");
        end = StartEnd::Unpictured;
    }
    if (end == StartEnd::Failed) {
        // The frame as it stood when the step failed.
        const std::string picture =
            player.PicturePath(std::filesystem::path(dataDir).filename().string() + "-failed.png");
        // Taken before Detach and Shutdown, while the game still stands. If the picture cannot be
        // written, the run's verdict stays the same.
        if (const std::string e = player.TakePicture(picture); e.empty()) {
            Print("scenario: the failing frame is in " + picture);
        } else {
            std::fprintf(stderr, "scenario: no picture of the failing frame: %s\n", e.c_str());
        }
    }
    // Each way out of the loop leads through here. The order matters: the player collects what it
    // has seen while the engine is still up.
    player.Detach();
    // Quit as a player does: the game saves what it keeps.
    engine.Shutdown();
    return end;
}

}  // namespace

// The known modes are listed here, so another word gives an empty result and not a path to a
// missing file. With the assets in /x/assets, "story" gives /x/scenarios/story.json.
std::string AutoplayScenarioFile(const std::string& mode) {
    if (mode != "tutorial" && mode != "mischief" && mode != "story" && mode != "story-caught") {
        return {};
    }
    return (std::filesystem::path(AssetsDir()).parent_path() / "scenarios" / (mode + ".json"))
        .string();
}

int RunScenario(const Options& options) {
    const ScenarioRead read = LoadScenario(options.scenario);
    if (!read.error.empty()) return Malformed(read.error);
    // A copy, because the window size may be replaced below; this copy is what the player and each
    // start receive.
    Scenario scenario = read.scenario;
    // A size on the command line wins over the file's default.
    if (options.windowGiven && !read.windowGiven) {
        // Reached when the file names no size of its own; a size written in the scenario file is
        // kept.
        scenario.width = options.windowWidth;
        scenario.height = options.windowHeight;
    }

    // With no scene named, the game starts at the first entry of the build list. Otherwise -1
    // stands for "not found" until a name matches, and if two entries share the name, the later
    // one is taken.
    int startIndex = 0;
    if (!scenario.scene.empty()) {
        startIndex = -1;
        const auto list = content::BuildList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (engine::SceneManager::NameFromPath(list[i].path) == scenario.scene) {
                startIndex = static_cast<int>(i);
            }
        }
        if (startIndex < 0) {
            return Malformed(options.scenario + ": the scenario: no scene named '" +
                             scenario.scene + "' in the build list");
        }
    }

    // Checked now and not when the figures are written, which would be after the whole run. A bare
    // file name has an empty parent and passes, as it means the current folder.
    if (!options.frameStats.empty()) {
        const auto folder = std::filesystem::path(options.frameStats).parent_path();
        std::error_code ec;
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            return Malformed("the folder for --frame-stats does not exist: '" + folder.string() +
                             "'");
        }
    }

    std::string dataDir = options.dataDir;
    if (dataDir.empty()) {
        // Made after the checks above, so a request they turn down leaves no temporary folder
        // behind.
        dataDir = FreshDataDir();
        if (dataDir.empty()) return Malformed("cannot make a data folder for the scenario");
    } else if (!IsEmptyFolder(dataDir)) {
        // A scenario's player starts from nothing but what the file says.
        return Malformed("the scenario needs an empty --data-dir ('" + dataDir + "' holds files)");
    }
    // From here on a failure returns 1 and not 2: the request was sound, but the machine could not
    // carry it out.
    if (scenario.player == PlayerKind::Returning && !WriteReturningPlayer(dataDir)) {
        std::fprintf(stderr, "mischief-cat: cannot write the returning player's data in '%s'\n",
                     dataDir.c_str());
        return 1;
    }
    if (options.graphicsQuality && !StoreGraphicsQuality(dataDir, *options.graphicsQuality)) {
        std::fprintf(stderr, "mischief-cat: cannot write the graphics quality in '%s'\n",
                     dataDir.c_str());
        return 1;
    }
    if (options.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
    if (!options.logFile.empty() && !engine::Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "mischief-cat: cannot write the log file '%s'\n",
                     options.logFile.c_str());
        return 1;
    }

    Print("scenario: " + scenario.name + " (" + std::to_string(scenario.steps.size()) +
          " steps, data in " + dataDir + ")");
    ScenarioPlayer player(scenario, dataDir, Print);
    // The frames of every start of the game go into one set of figures.
    std::optional<engine::FrameStats> frameStats;
    // The same condition as drawEveryFrame in PlayOneStart. Change the two together, so that the
    // figures and the renderer agree on whether each frame is drawn.
    if (!options.frameStats.empty()) frameStats.emplace(options.render || !options.headless);
    // Starts as Restart so that the loop runs a first time. The data folder is not emptied between
    // starts, so the next one finds what the last one saved.
    StartEnd end = StartEnd::Restart;
    while (end == StartEnd::Restart) {
        end = PlayOneStart(options, scenario, dataDir, startIndex, player,
                           frameStats ? &*frameStats : nullptr);
        if (end == StartEnd::Restart) Print("scenario: the game starts again");
    }
    // The figures are written whatever the outcome. If that fails, the run returns 1 without a
    // verdict line, even when the scenario passed.
    if (frameStats) {
        if (const std::string error = frameStats->WriteTo(options.frameStats); !error.empty()) {
            std::fprintf(stderr, "mischief-cat: %s\n", error.c_str());
            return 1;
        }
    }
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f s", player.Now());
    switch (end) {
        case StartEnd::Passed:
            Print("scenario: PASS " + scenario.name + " (" + std::to_string(player.stepCount()) +
                  " steps, " + seconds + ")");
            return 0;
        case StartEnd::Failed:
            Print("scenario: FAIL " + player.failure());
            return 1;
        case StartEnd::Pictured:
            return 0;
        case StartEnd::Unpictured:
            return 1;  // said above
        // Broken ends up here, its cause already printed to stderr; Restart cannot, since the loop
        // above runs until it is gone.
        default:
            Print("scenario: FAIL the game stopped before the scenario's end");
            return 1;
    }
}

}  // namespace app
