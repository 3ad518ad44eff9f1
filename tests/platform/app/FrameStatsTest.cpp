// Frame-time statistics: nearest-rank percentiles and the JSON the benchmark report reads.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/app/FrameStats.h"

using engine::FrameStats;
using engine::NearestRankPercentile;

namespace {

// Returns n down to 1, so a percentile taken without sorting first would give the wrong value.
std::vector<double> OneTo(int n) {
    std::vector<double> v;
    for (int i = n; i >= 1; --i) v.push_back(i);  // unsorted on purpose
    return v;
}

}  // namespace

// The rank is the percentage of the count, rounded up, and the result is always a value from the
// input. An empty input gives 0.
TEST(FrameStats, PercentilesTakeTheNearestRank) {
    struct Case {
        std::vector<double> values;
        double percent;
        double expected;
    };
    // For four values, 51 percent is 2.04, which rounds up to rank 3. For ten values, 99 percent
    // is 9.9, which gives rank 10.
    const Case cases[] = {
        {{}, 50, 0.0},          {{7.5}, 50, 7.5},     {{7.5}, 99, 7.5},
        {{4, 1, 3, 2}, 50, 2},  // rank ceil(2) = 2: no averaging of the middle pair
        {{4, 1, 3, 2}, 51, 3},  {OneTo(100), 50, 50}, {OneTo(100), 99, 99},
        {OneTo(100), 100, 100}, {OneTo(10), 99, 10},  // a short run's p99 is its worst frame
        {OneTo(1000), 99, 990},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(NearestRankPercentile(c.values, c.percent), c.expected)
            << c.values.size() << " values, p" << c.percent;
    }
}

TEST(FrameStats, JsonLeavesOutTheFirstFrameAndRenderTimesOfUndrawnRuns) {
    FrameStats simulated(false);
    simulated.startToFirstFrameMs = 41.25;
    simulated.Add(250.0, 0.0);  // the first frame: set-up, not play
    // Adds 0.01 to 1.00 ms in even steps, so rank 50 is 0.5 and rank 99 is 0.99. Had the 250 ms
    // frame counted, the maximum would be 250.
    for (int i = 1; i <= 100; ++i) simulated.Add(i * 0.01, 0.0);
    // frames() counts each added frame, including the first, while the JSON reports 100.
    EXPECT_EQ(simulated.frames(), 101u);
    const auto json = nlohmann::json::parse(simulated.ToJson(87.64));
    EXPECT_EQ(json["frames"], 100);
    EXPECT_DOUBLE_EQ(json["simulation_ms_p50"].get<double>(), 0.5);
    EXPECT_DOUBLE_EQ(json["simulation_ms_p99"].get<double>(), 0.99);
    EXPECT_DOUBLE_EQ(json["simulation_ms_max"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(json["start_to_first_frame_ms"].get<double>(), 41.25);
    // Memory is rounded to one decimal, so 87.64 is written as 87.6.
    EXPECT_DOUBLE_EQ(json["peak_rss_mb"].get<double>(), 87.6);
    EXPECT_FALSE(json.contains("render_ms_p99"));
    EXPECT_FALSE(json.contains("frame_ms_p99"));

    // The second argument is the number of leading frames to leave out. With 2, the slow 900 and
    // 800 ms renders do not reach the figures.
    FrameStats drawn(true, 2);
    drawn.Add(1.0, 900.0);
    drawn.Add(1.0, 800.0);
    drawn.Add(0.2, 12.0);
    drawn.Add(3.5, 9.0);
    const auto drawnJson = nlohmann::json::parse(drawn.ToJson(1.0));
    EXPECT_EQ(drawnJson["frames"], 2);
    // Two measured renders, 12 and 9 ms: the median is rank 1 of the sorted pair, which is 9.
    EXPECT_DOUBLE_EQ(drawnJson["render_ms_p50"].get<double>(), 9.0);
    EXPECT_DOUBLE_EQ(drawnJson["render_ms_max"].get<double>(), 12.0);
    EXPECT_DOUBLE_EQ(drawnJson["simulation_ms_max"].get<double>(), 3.5);
    // Whole frames, not the sum of the two spreads: the worst frame is 3.5 + 9, not 3.5 + 12.
    EXPECT_DOUBLE_EQ(drawnJson["frame_ms_max"].get<double>(), 12.5);
    // The frame totals are 0.2 + 12 = 12.2 and 3.5 + 9 = 12.5, and the median takes the lower.
    EXPECT_DOUBLE_EQ(drawnJson["frame_ms_p50"].get<double>(), 12.2);
    // The start time was not set on this object, so its key is left out rather than written as
    // zero.
    EXPECT_FALSE(drawnJson.contains("start_to_first_frame_ms"));

    // No frame measured: zeros, not a crash or a missing key.
    const auto empty = nlohmann::json::parse(FrameStats(true).ToJson(1.0));
    EXPECT_EQ(empty["frames"], 0);
    EXPECT_DOUBLE_EQ(empty["render_ms_p99"].get<double>(), 0.0);
}

TEST(FrameStats, WritesTheWholeFileOrReportsWhyNot) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's folder.
    const auto dir =
        std::filesystem::temp_directory_path() / ("mc-frame-stats-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    FrameStats stats(false);
    for (int i = 0; i < 5; ++i) stats.Add(0.1, 0.0);

    const std::string missing = (dir / "no-such-folder" / "stats.json").string();
    // Failure comes back as text, and success as an empty string. The parent folder is not created
    // on demand.
    const std::string error = stats.WriteTo(missing);
    EXPECT_NE(error.find("cannot write the frame statistics to '" + missing + "'"),
              std::string::npos)
        << error;

    const auto file = dir / "stats.json";
    { std::ofstream(file) << "older figures"; }
    // A file with older text is already there. The parse below succeeds only if that text was
    // replaced, not added to.
    EXPECT_EQ(stats.WriteTo(file.string()), "");
    std::ifstream in(file);
    const auto json = nlohmann::json::parse(in);
    // Five frames were added and the first is left out by default.
    EXPECT_EQ(json["frames"], 4);
    EXPECT_GT(json["peak_rss_mb"].get<double>(), 0.0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 1)
        << "no temporary file is left behind";
    std::filesystem::remove_all(dir);
}
