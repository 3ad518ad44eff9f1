#pragma once
// Application facts and settings: the platform the game believes it runs on, its version,
// internet reachability, opening web addresses, target frame rate, screen sleep, quality
// levels, pause and resume, and the render settings the scene managers change (sky and
// ambient light). The state lives in the engine's ApplicationService; game code uses the
// static facades below (Application, Screen, QualitySettings, RenderSettings), which add a
// service with the default settings to the running engine when it has none.
//
// The desktop build stands in for a phone: it reports Android unless told otherwise, so
// that every platform branch of the game can be run by choosing the platform.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"

namespace engine {

enum class Platform { Android, IOS, Editor, Desktop };
// "android", "ios", "editor", "desktop".
const char* PlatformName(Platform platform);
std::optional<Platform> ParsePlatform(std::string_view name);

// How reachability is decided: from the machine's network interfaces, or forced.
enum class NetworkMode { Auto, Online, Offline };
const char* NetworkModeName(NetworkMode mode);  // "auto", "online", "offline"
std::optional<NetworkMode> ParseNetworkMode(std::string_view name);

enum class NetworkReachability {
    NotReachable,
    ReachableViaCarrierDataNetwork,
    ReachableViaLocalAreaNetwork
};

// Screen sleep time-outs in seconds, or one of these.
namespace SleepTimeout {
inline constexpr int NeverSleep = -1;
inline constexpr int SystemSetting = -2;
}  // namespace SleepTimeout

// A sky: a vertical gradient between two colours (linear RGB, 0..1).
struct SkyMaterial {
    std::string name = "Default Sky";
    Vector3 top{0.36f, 0.55f, 0.85f};      // colour straight up
    Vector3 horizon{0.80f, 0.86f, 0.92f};  // colour at and below the horizon
};

struct ApplicationSettings {
    Platform platform = Platform::Android;
    NetworkMode network = NetworkMode::Auto;
    // Start the system browser for an accepted address. Off: accepted addresses are only
    // recorded (headless runs and tests).
    bool launchBrowser = false;
    std::vector<std::string> qualityNames{"Low", "Medium", "High"};
    int qualityLevel = 2;  // index into qualityNames
};

class ApplicationService final : public EngineService {
public:
    explicit ApplicationService(ApplicationSettings settings = {});
    ~ApplicationService() override;

    Platform platform() const { return settings_.platform; }
    void SetPlatform(Platform platform) { settings_.platform = platform; }
    NetworkMode networkMode() const { return settings_.network; }
    void SetNetworkMode(NetworkMode mode) { settings_.network = mode; }
    // Auto: reachable over the local network when any interface other than loopback is up
    // and has an address that can reach beyond the link; read afresh on every call.
    NetworkReachability internetReachability() const;

    // Opens an http or https address in the system browser, with no shell in between.
    // Anything else (other schemes, spaces, control or non-ASCII characters, no host) is
    // refused with one warning line. Returns whether the address was accepted.
    bool OpenURL(const std::string& url);
    // Accepted addresses, oldest first (the latest 256).
    const std::vector<std::string>& openedUrls() const { return openedUrls_; }

    int targetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    int sleepTimeout() const { return sleepTimeout_; }
    void SetSleepTimeout(int seconds) { sleepTimeout_ = seconds; }

    const std::vector<std::string>& qualityNames() const { return settings_.qualityNames; }
    int qualityLevel() const { return settings_.qualityLevel; }
    // Clamped to the known levels; listeners hear of a change of level only.
    void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    using QualityListener = std::function<void(int level, bool applyExpensiveChanges)>;
    int AddQualityListener(QualityListener listener);  // returns an id for removal
    void RemoveQualityListener(int id);

    const SkyMaterial& skybox() const { return skybox_; }
    void SetSkybox(const SkyMaterial& sky) { skybox_ = sky; }
    // Recomputes the ambient light from the current sky; the renderer reads the colour and
    // notices the new version.
    void UpdateEnvironment();
    const Vector3& ambientLight() const { return ambientLight_; }
    std::uint64_t environmentVersion() const { return environmentVersion_; }  // 0 = never updated

    void OnFrameEnd() override;  // reaps finished browser launches

private:
    ApplicationSettings settings_;
    std::vector<std::string> openedUrls_;
    std::vector<int> launched_;  // browser processes not yet reaped
    int targetFrameRate_ = -1;   // -1: the platform's default
    int sleepTimeout_ = SleepTimeout::SystemSetting;
    std::vector<std::pair<int, QualityListener>> qualityListeners_;
    int nextListenerId_ = 1;
    SkyMaterial skybox_;
    Vector3 ambientLight_{0.58f, 0.70f, 0.88f};
    std::uint64_t environmentVersion_ = 0;
};

// Static facades over the running engine's ApplicationService -----------------------------

struct Application {
    static ApplicationService& Service();

    static Platform platform();
    static bool isEditor() { return platform() == Platform::Editor; }
    static std::string version();  // the game's version, "major.minor.patch"
    static NetworkReachability internetReachability();
    static void SetNetworkMode(NetworkMode mode);
    static bool OpenURL(const std::string& url);
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    // Pause and resume go through the engine, which tells services and behaviours.
    static bool isPaused();
    static void SetPaused(bool paused);
    static void Quit();
};

struct Screen {
    static int sleepTimeout();
    static void SetSleepTimeout(int seconds);
};

struct QualitySettings {
    static const std::vector<std::string>& names();
    static int GetQualityLevel();
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
};

struct RenderSettings {
    static const SkyMaterial& skybox();
    static void SetSkybox(const SkyMaterial& sky);
    static void UpdateEnvironment();
    static Vector3 ambientLight();
};

namespace detail {
// One network interface as the reachability check sees it.
struct InterfaceInfo {
    bool up = false;
    bool running = false;
    bool loopback = false;
    bool hasAddress = false;     // an IPv4 or IPv6 address
    bool linkLocalOnly = false;  // its address only reaches the local link (fe80::/10, 169.254/16)
};
bool AnyInterfaceOnline(const std::vector<InterfaceInfo>& interfaces);
// Empty when `url` may be opened; otherwise why not.
std::string UrlRefusal(std::string_view url);
}  // namespace detail

}  // namespace engine
