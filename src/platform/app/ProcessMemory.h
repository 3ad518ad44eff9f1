#pragma once
// The memory this process holds in RAM right now (its resident set), from /proc/self/statm,
// in kilobytes; nothing where that is unknown.

#include <cstdint>
#include <optional>

namespace engine {

std::optional<std::int64_t> ResidentKilobytes();
// The most it has held so far (VmHWM, from getrusage), in megabytes.
double PeakResidentMegabytes();

}  // namespace engine
