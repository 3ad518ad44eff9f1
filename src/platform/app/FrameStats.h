#pragma once
// Frame-time statistics of one run of the game, for the benchmark report: the simulation
// and render time of every frame (wall time in milliseconds, from the engine's timed
// frames), summed up as nearest-rank percentiles and written as one flat JSON object.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace engine {

// Nearest rank: the smallest value with at least `percent` percent of the values at or
// below it (0 < percent <= 100). 0 for no values.
double NearestRankPercentile(std::vector<double> values, double percent);

class FrameStats {
public:
    // `rendered`: the frames were drawn, so render times are written too. The first
    // `skippedFrames` frames (shader and pipeline set-up, the first Start calls) are left out.
    explicit FrameStats(bool rendered, std::size_t skippedFrames = 1);

    void Add(double simulationMs, double renderMs);
    // Frames added, the skipped ones included.
    std::size_t frames() const { return seen_; }
    std::optional<double> startToFirstFrameMs;  // from the process start, when known

    // {"frames":N,"simulation_ms_p50":...,"simulation_ms_p99":...,"simulation_ms_max":...,
    //  "render_ms_p50"...,"frame_ms_p50"...,"start_to_first_frame_ms":...,"peak_rss_mb":...};
    // "frames" counts the frames measured; "frame_ms" is simulation plus render of each frame
    // (rendered runs only); times are rounded to the microsecond.
    std::string ToJson(double peakRssMb) const;
    // Writes ToJson(PeakResidentMegabytes()) to `path` through a temporary file. Returns an
    // empty text, or what went wrong.
    std::string WriteTo(const std::string& path) const;

private:
    bool rendered_;
    std::size_t skipped_;
    std::size_t seen_ = 0;
    std::vector<double> simulationMs_;
    std::vector<double> renderMs_;
    std::vector<double> frameMs_;
};

}  // namespace engine
