#pragma once
// How long ago the kernel started this process, from its start time in /proc/self/stat
// (counted in clock ticks, usually 10 ms), in milliseconds; nothing where that is unknown.

#include <optional>

namespace engine {

std::optional<double> MillisecondsSinceProcessStart();

}  // namespace engine
