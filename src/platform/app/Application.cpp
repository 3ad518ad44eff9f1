/*
 * Implements the application service and the static facades that forward to it. The service holds
 * the settings, the sky and the list of quality listeners; a facade call looks the service up
 * through the current engine and passes the request on, while pause and quit go straight to the
 * engine. Web addresses pass UrlRefusal before they are recorded or launched, and launched
 * processes are reaped later in OnFrameEnd. Reachability is derived from the interface list at
 * each call unless the network mode forces an answer.
 */
#include "platform/app/Application.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/core/Log.h"

extern char** environ;

namespace engine {

namespace {

constexpr std::size_t kMaxRecordedUrls = 256;
constexpr std::size_t kMaxUrlLength = 4096;

// A text safe to put in a log line: control and non-ASCII bytes as \xNN, cut to a length.
std::string Printable(std::string_view text) {
    constexpr std::size_t kMax = 160;
    std::string out;
    // The length is tested before each byte and an escape adds four characters, so an escape is
    // never split and the text can reach 163 characters before the dots. A newline comes out as
    // \x0a, which keeps the log entry on one line.
    for (std::size_t i = 0; i < text.size() && out.size() < kMax; ++i) {
        // Unsigned, so that bytes from 0x80 up compare as large values and their high half is a
        // valid index into kHex.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c >= 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        } else {
            out += static_cast<char>(c);
        }
    }
    if (out.size() >= kMax) out += "...";
    return out;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case. The folding covers
// ASCII letters and does not depend on the locale.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const char c = text[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != prefix[i]) return false;
    }
    return true;
}

// The characters an address may carry as it stands (letters, digits and the unreserved,
// reserved and percent characters of URI syntax). Anything else must be percent-encoded.
bool IsUriChar(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // strchr also finds the terminating zero of the set, so a zero byte has to be excluded
    // separately.
    return std::strchr("-._~:/?#[]@!$&'()*+,;=%", c) != nullptr && c != '\0';
}

// The caller must pass an IPv4 or IPv6 address: whatever is not AF_INET is read as IPv6.
bool IsLinkLocal(const sockaddr* address) {
    if (address->sa_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(address);
        const std::uint32_t host = ntohl(v4->sin_addr.s_addr);
        return (host >> 16) == 0xA9FE;  // 169.254.0.0/16
    }
    const auto* v6 = reinterpret_cast<const sockaddr_in6*>(address);
    // Tests the first ten bits, so the leading bytes fe 80 to fe bf match and fe c0 does not.
    return v6->sin6_addr.s6_addr[0] == 0xfe && (v6->sin6_addr.s6_addr[1] & 0xc0) == 0x80;
}

// getifaddrs gives an entry per address, so one interface can appear several times. If the call
// fails the result is empty, which the reachability check treats as offline.
std::vector<detail::InterfaceInfo> ReadInterfaces() {
    std::vector<detail::InterfaceInfo> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (const ifaddrs* it = list; it != nullptr; it = it->ifa_next) {
        detail::InterfaceInfo info;
        info.up = (it->ifa_flags & IFF_UP) != 0;
        info.running = (it->ifa_flags & IFF_RUNNING) != 0;
        info.loopback = (it->ifa_flags & IFF_LOOPBACK) != 0;
        // ifa_addr may be null for an interface without an address, so it is tested before the
        // family is read.
        const sockaddr* address = it->ifa_addr;
        info.hasAddress =
            address != nullptr && (address->sa_family == AF_INET || address->sa_family == AF_INET6);
        info.linkLocalOnly = info.hasAddress && IsLinkLocal(address);
        out.push_back(info);
    }
    freeifaddrs(list);
    return out;
}

}  // namespace

// Names ----------------------------------------------------------------------------------

const char* PlatformName(Platform platform) {
    switch (platform) {
        case Platform::Android:
            return "android";
        case Platform::IOS:
            return "ios";
        case Platform::Editor:
            return "editor";
        case Platform::Desktop:
            return "desktop";
    }
    // Reached only by a value outside the enum; the switch names each enumerator.
    return "android";
}

// Compares with PlatformName, so parsing and printing share one set of names. The match is exact,
// including case, and a new platform must also be added to this list to be parsed.
std::optional<Platform> ParsePlatform(std::string_view name) {
    for (Platform p : {Platform::Android, Platform::IOS, Platform::Editor, Platform::Desktop}) {
        if (name == PlatformName(p)) return p;
    }
    return std::nullopt;
}

const char* NetworkModeName(NetworkMode mode) {
    switch (mode) {
        case NetworkMode::Auto:
            return "auto";
        case NetworkMode::Online:
            return "online";
        case NetworkMode::Offline:
            return "offline";
    }
    return "auto";
}

std::optional<NetworkMode> ParseNetworkMode(std::string_view name) {
    for (NetworkMode m : {NetworkMode::Auto, NetworkMode::Online, NetworkMode::Offline}) {
        if (name == NetworkModeName(m)) return m;
    }
    return std::nullopt;
}

namespace detail {

// One entry has to meet all the conditions by itself: a running loopback beside an interface with
// only a link-local address still counts as offline.
bool AnyInterfaceOnline(const std::vector<InterfaceInfo>& interfaces) {
    return std::any_of(interfaces.begin(), interfaces.end(), [](const InterfaceInfo& i) {
        return i.up && i.running && !i.loopback && i.hasAddress && !i.linkLocalOnly;
    });
}

std::string UrlRefusal(std::string_view url) {
    if (url.empty()) return "the address is empty";
    if (url.size() > kMaxUrlLength) return "the address is too long";
    std::size_t schemeEnd = 0;
    if (StartsWithNoCase(url, "https://")) {
        schemeEnd = 8;
    } else if (StartsWithNoCase(url, "http://")) {
        schemeEnd = 7;
    } else {
        return "only http and https addresses are opened";
    }
    for (char c : url) {
        if (c == ' ') return "it contains a space";
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "it contains a control character";
        if (!IsUriChar(c)) return "it contains a character that must be percent-encoded";
    }
    const std::string_view rest = url.substr(schemeEnd);
    // Without a path, query or fragment this is npos, and substr then takes the whole rest as the
    // authority.
    const std::size_t hostEnd = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, hostEnd);
    // User information ends at the last '@'. For "user@:80" the host part becomes ":80", which
    // starts with the port's colon and so is refused as naming no host.
    const std::size_t at = authority.rfind('@');
    const std::string_view host =
        at == std::string_view::npos ? authority : authority.substr(at + 1);
    if (host.empty() || host.front() == ':') return "it names no host";
    return {};
}

}  // namespace detail

// The service ----------------------------------------------------------------------------

ApplicationService::ApplicationService(ApplicationSettings settings)
    : settings_(std::move(settings)) {
    // At least one name must exist, or the upper bound of the clamp below, here and in
    // SetQualityLevel, would be -1 and lie under its lower bound.
    if (settings_.qualityNames.empty()) settings_.qualityNames = {"Default"};
    settings_.qualityLevel =
        std::clamp(settings_.qualityLevel, 0, static_cast<int>(settings_.qualityNames.size()) - 1);
}

// Reaps launches that have already ended; it does not wait for those still running.
ApplicationService::~ApplicationService() {
    OnFrameEnd();
}

NetworkReachability ApplicationService::internetReachability() const {
    switch (settings_.network) {
        case NetworkMode::Online:
            return NetworkReachability::ReachableViaLocalAreaNetwork;
        case NetworkMode::Offline:
            return NetworkReachability::NotReachable;
        case NetworkMode::Auto:
            break;
    }
    return detail::AnyInterfaceOnline(ReadInterfaces())
               ? NetworkReachability::ReachableViaLocalAreaNetwork
               : NetworkReachability::NotReachable;
}

bool ApplicationService::OpenURL(const std::string& url) {
    if (const std::string why = detail::UrlRefusal(url); !why.empty()) {
        Log::Warning("Application.OpenURL refused \"" + Printable(url) + "\": " + why);
        return false;
    }
    // Drops the oldest entry first, so the record never grows past its limit.
    if (openedUrls_.size() >= kMaxRecordedUrls) openedUrls_.erase(openedUrls_.begin());
    openedUrls_.push_back(url);
    if (!settings_.launchBrowser) return true;

    // The address is one argument of the opener: no shell ever parses it.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::string program = "xdg-open";
    std::string argument = url;
    // posix_spawnp takes pointers to mutable characters, hence the local copies; they must outlive
    // the call, and the null entry ends the list.
    std::array<char*, 3> argv{program.data(), argument.data(), nullptr};
    pid_t pid = -1;
    // Searches PATH for the program. Failure comes back as the return value, not in errno, so rc
    // is what strerror gets.
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) {
        Log::Warning(std::string("Application.OpenURL could not start xdg-open: ") +
                     std::strerror(rc));
        // Still true: the result says whether the address was accepted, not whether a browser
        // started.
        return true;
    }
    launched_.push_back(pid);
    return true;
}

void ApplicationService::OnFrameEnd() {
    // waitpid with WNOHANG returns 0 while the process runs, so its entry stays for the next
    // frame. A finished process returns its own pid, and ECHILD means there is no such child to
    // wait for; both drop the entry.
    std::erase_if(launched_, [](int pid) {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

void ApplicationService::SetQualityLevel(int level, bool applyExpensiveChanges) {
    level = std::clamp(level, 0, static_cast<int>(settings_.qualityNames.size()) - 1);
    // Compared after clamping: with three levels and level 2 set, a request for 9 becomes 2 and
    // notifies nobody.
    if (level == settings_.qualityLevel) return;
    // Stored before the listeners run, so one that reads qualityLevel() sees the new level.
    settings_.qualityLevel = level;
    const auto listeners = qualityListeners_;  // a listener may add or remove listeners
    for (const auto& [id, listener] : listeners) listener(level, applyExpensiveChanges);
}

// Ids count up from 1 and are not handed out again after a removal, so an old id cannot remove a
// newer listener.
int ApplicationService::AddQualityListener(QualityListener listener) {
    qualityListeners_.emplace_back(nextListenerId_, std::move(listener));
    return nextListenerId_++;
}

void ApplicationService::RemoveQualityListener(int id) {
    std::erase_if(qualityListeners_, [id](const auto& entry) { return entry.first == id; });
}

// SetSkybox leaves the ambient light alone, so call this after changing the sky. For the default
// sky the red part is (0.36 + 0.80) * 0.5 = 0.58.
void ApplicationService::UpdateEnvironment() {
    // The sky lights the scene from every side: half from above, half from the horizon.
    ambientLight_ = (skybox_.top + skybox_.horizon) * 0.5f;
    // Rises on every call, even when the colour comes out the same.
    ++environmentVersion_;
}

// Facades --------------------------------------------------------------------------------

ApplicationService& Application::Service() {
    // Looked up on each call instead of cached, so the facades follow whichever engine is current.
    Engine& engine = Engine::Current();
    if (auto* service = engine.GetService<ApplicationService>()) return *service;
    return engine.AddService<ApplicationService>();
}

Platform Application::platform() {
    return Service().platform();
}
std::string Application::version() {
    // Fixed at build time by a macro, so this needs neither an engine nor the service.
    return MC_PROJECT_VERSION;
}
NetworkReachability Application::internetReachability() {
    return Service().internetReachability();
}
void Application::SetNetworkMode(NetworkMode mode) {
    Service().SetNetworkMode(mode);
}
bool Application::OpenURL(const std::string& url) {
    return Service().OpenURL(url);
}
int Application::targetFrameRate() {
    return Service().targetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    Service().SetTargetFrameRate(fps);
}
bool Application::isPaused() {
    return Engine::Current().applicationPaused();
}
void Application::SetPaused(bool paused) {
    Engine::Current().SetApplicationPaused(paused);
}
void Application::Quit() {
    Engine::Current().RequestQuit();
}

int Screen::sleepTimeout() {
    return Application::Service().sleepTimeout();
}
void Screen::SetSleepTimeout(int seconds) {
    Application::Service().SetSleepTimeout(seconds);
}

const std::vector<std::string>& QualitySettings::names() {
    return Application::Service().qualityNames();
}
int QualitySettings::GetQualityLevel() {
    return Application::Service().qualityLevel();
}
void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    Application::Service().SetQualityLevel(level, applyExpensiveChanges);
}

const SkyMaterial& RenderSettings::skybox() {
    return Application::Service().skybox();
}
// Changes the stored sky only; ambientLight() keeps its old value until UpdateEnvironment() is
// called.
void RenderSettings::SetSkybox(const SkyMaterial& sky) {
    Application::Service().SetSkybox(sky);
}
void RenderSettings::UpdateEnvironment() {
    Application::Service().UpdateEnvironment();
}
Vector3 RenderSettings::ambientLight() {
    return Application::Service().ambientLight();
}

}  // namespace engine
