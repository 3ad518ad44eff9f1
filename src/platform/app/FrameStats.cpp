/*
 * Gathers frame times in memory and condenses them into a small JSON summary. Add stores the
 * samples left after the warm-up frames, and nothing is sorted until ToJson asks for percentiles.
 * WriteTo builds the text first, writes it beside the target and renames it into place, so the
 * target never holds a half-written summary.
 */
#include "platform/app/FrameStats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/app/ProcessMemory.h"

namespace engine {

double NearestRankPercentile(std::vector<double> values, double percent) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    // Ranks count from 1: of 10 values, 50 percent gives rank 5 and 99 percent gives ceil(9.9) =
    // 10, the largest. The clamp turns rank 0 into 1 and keeps a percent above 100 inside the
    // array.
    const auto rank =
        static_cast<std::size_t>(std::ceil(percent / 100.0 * static_cast<double>(values.size())));
    return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

FrameStats::FrameStats(bool rendered, std::size_t skippedFrames)
    : rendered_(rendered), skipped_(skippedFrames) {}

void FrameStats::Add(double simulationMs, double renderMs) {
    // The count rises before the test, so with one skipped frame the first call stores nothing and
    // the second is kept.
    if (++seen_ <= skipped_) return;
    simulationMs_.push_back(simulationMs);
    if (rendered_) {
        renderMs_.push_back(renderMs);
        frameMs_.push_back(simulationMs + renderMs);
    }
}

namespace {

double Rounded(double ms) {
    return std::round(ms * 1000.0) / 1000.0;
}

void PutSpread(nlohmann::json& out, const std::string& prefix, const std::vector<double>& ms) {
    out[prefix + "_p50"] = Rounded(NearestRankPercentile(ms, 50));
    out[prefix + "_p99"] = Rounded(NearestRankPercentile(ms, 99));
    out[prefix + "_max"] = Rounded(ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end()));
}

}  // namespace

std::string FrameStats::ToJson(double peakRssMb) const {
    nlohmann::json out;
    out["frames"] = simulationMs_.size();
    PutSpread(out, "simulation_ms", simulationMs_);
    if (rendered_) {
        PutSpread(out, "render_ms", renderMs_);
        PutSpread(out, "frame_ms", frameMs_);
    }
    if (startToFirstFrameMs) out["start_to_first_frame_ms"] = Rounded(*startToFirstFrameMs);
    out["peak_rss_mb"] = std::round(peakRssMb * 10.0) / 10.0;
    return out.dump();
}

std::string FrameStats::WriteTo(const std::string& path) const {
    const std::string text = ToJson(PeakResidentMegabytes());
    const std::string temporary = path + ".part";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << text << '\n';
        // Flushing brings out a late write error, such as a full disk, before the stream state is
        // tested.
        out.flush();
        if (!out) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return "cannot write the frame statistics to '" + path + "'";
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write the frame statistics to '" + path + "'";
    }
    return {};
}

}  // namespace engine
