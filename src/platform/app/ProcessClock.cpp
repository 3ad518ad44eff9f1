/*
 * Finds the age of the process by subtracting its start time from a present reading of the
 * matching clock. The launcher's timestamp is tried first; if it is missing or unusable, the start
 * ticks in /proc/self/stat are used.
 */
#include "platform/app/ProcessClock.h"

#include <time.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace engine {

namespace {

std::optional<double> SinceLaunch() {
    const char* launched = std::getenv("MC_LAUNCHED_AT_NS");
    if (launched == nullptr) return std::nullopt;
    const std::string_view text = launched;
    long long ns = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ns);
    // The whole text must be a positive number: "12x" parses as 12 but stops short of the end, so
    // it is refused.
    if (ec != std::errc() || end != text.data() + text.size() || ns <= 0) return std::nullopt;
    timespec now{};
    if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return std::nullopt;
    const long long nowNs = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    if (nowNs < ns) return std::nullopt;
    return static_cast<double>(nowNs - ns) / 1e6;
}

}  // namespace

std::optional<double> MillisecondsSinceProcessStart() {
    if (const auto ms = SinceLaunch()) return ms;
    std::ifstream in("/proc/self/stat");
    std::string stat;
    if (!in || !std::getline(in, stat)) return std::nullopt;
    // The command name may itself contain spaces or parentheses, so the last ')' marks where it
    // ends.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    // Fields after the command name start at field 3 (state); the start time is field 22.
    for (int i = 3; i < 22; ++i) fields >> field;
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks)) return std::nullopt;
    timespec now{};
    // Start ticks count from boot with suspended time included, as CLOCK_BOOTTIME does.
    if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) return std::nullopt;
    const double ticksPerSecond = static_cast<double>(sysconf(_SC_CLK_TCK));
    const double nowMs =
        static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
    // At 100 ticks per second, tick 5000 is 50000 ms, so a reading of 50120 ms gives 120.
    return nowMs - static_cast<double>(startTicks) / ticksPerSecond * 1e3;
}

}  // namespace engine
