#pragma once
// How long ago this process was started, in milliseconds; nothing where that is unknown.
// A launcher that read CLOCK_MONOTONIC just before starting it and handed it over as
// MC_LAUNCHED_AT_NS (nanoseconds; bench/launch_timed does) gives the exact figure; otherwise it
// comes from the start time in /proc/self/stat, counted in clock ticks of usually 10 ms.

#include <optional>

namespace engine {

std::optional<double> MillisecondsSinceProcessStart();

}  // namespace engine
