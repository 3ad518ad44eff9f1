// mischief-cat: the game, in a window or headless.

#include <cstdio>
#include <string>
#include <vector>

#include "Options.h"
#include "content/BuildList.h"
#include "platform/app/Application.h"
#include "platform/app/Haptics.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/sdk/SdkHost.h"
#include "platform/tween/Tween.h"

namespace {

int Fail(const std::string& message) {
    std::fprintf(stderr, "mischief-cat: %s\n\n%s", message.c_str(), app::Usage().c_str());
    return 2;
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

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    const app::ParseResult parsed = app::ParseOptions(args);
    if (!parsed.error.empty()) return Fail(parsed.error);
    const app::Options& options = parsed.options;
    if (options.help) {
        std::fputs(app::Usage().c_str(), stdout);
        return 0;
    }

    auto buildList = content::BuildList();
    int startIndex = 0;
    if (!options.scene.empty()) {
        startIndex = -1;
        for (std::size_t i = 0; i < buildList.size(); ++i) {
            if (engine::SceneManager::NameFromPath(buildList[i].path) == options.scene) {
                startIndex = static_cast<int>(i);
            }
        }
        if (startIndex < 0) return Fail("no scene named '" + options.scene + "' in the build list");
    }
    if (!options.headless) {
        return Fail("the window front end is not part of this build yet; use --headless");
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
    const std::string templateFile = options.remoteConfigFile.empty()
                                         ? app::AssetsDir() + "/remote_config.json"
                                         : options.remoteConfigFile;
    engine::sdk::firebase::RemoteTemplateLoad remoteTemplate =
        engine::sdk::firebase::LoadRemoteTemplate(templateFile);

    if (options.verbose) engine::Log::SetConsoleLevel(engine::LogLevel::Debug);
    if (!options.logFile.empty() && !engine::Log::OpenFile(options.logFile)) {
        std::fprintf(stderr, "mischief-cat: cannot write the log file '%s'\n",
                     options.logFile.c_str());
        return 1;
    }

    engine::Engine engine(
        {.clock = engine::ClockMode::Manual, .manualFrameTime = options.fixedDt, .headless = true});
    engine.AddService<engine::ApplicationService>(
        engine::ApplicationSettings{.platform = options.platform,
                                    .network = options.network,
                                    .launchBrowser = !options.headless});
    engine.AddService<engine::TweenService>();
    engine.AddService<engine::HapticsService>();
    if (!remoteTemplate.error.empty()) {
        engine::Log::Error("Remote config template not used, the defaults apply: " +
                           remoteTemplate.error);
    }
    engine::sdk::InstallSdk(
        engine, {.dataDir = options.dataDir.empty() ? app::DefaultDataDir() : options.dataDir,
                 .platform = SdkPlatform(options.platform),
                 .sim = std::move(sim.settings),
                 .remoteTemplate = std::move(remoteTemplate.value),
                 .remoteTemplateError = remoteTemplate.error});
    // Last, so that its save at quit comes after every other service has had its say.
    engine.AddService<engine::PreferenceStore>(options.dataDir.empty() ? app::DefaultDataDir()
                                                                       : options.dataDir);
    engine.scenes().SetBuildList(std::move(buildList));
    engine.scenes().LoadScene(startIndex);
    engine.scenes().ProcessPending();  // the first frame already runs in the start scene

    long frame = 0;
    while (!engine.quitRequested()) {
        if (options.frames && frame >= *options.frames) break;
        if (options.seconds && engine.clock().unscaledTime() >= *options.seconds - 1e-9) break;
        engine.Frame();
        ++frame;
    }
    engine.Shutdown();
    return 0;
}
