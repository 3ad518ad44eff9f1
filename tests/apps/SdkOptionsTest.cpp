// The outside services' data files as the game starts: a damaged simulation file or a
// remote-config template that cannot be read stops the start before anything is written; a
// damaged template that can be read is reported and the game runs on.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "Options.h"

namespace {

using game_run::GameRun;
using game_run::RunGameWith;

TEST(SdkOptions, SimulationAndTemplateFilesAreCheckedAtStart) {
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("mc-sdk-options-" + std::to_string(getpid()));
    std::filesystem::create_directories(base);
    const std::string badSim = (base / "sim.json").string();
    const std::string badTemplate = (base / "remote.json").string();
    std::ofstream(badSim) << R"({"max": {"initLatency": "soon"}})";
    std::ofstream(badTemplate)
        << R"({"parameters": {"isAdsOn": {"defaultValue": {"value": true}}}})";
    const std::string data = (base / "data").string();
    const std::vector<std::string> common{"--headless", "--frames", "3", "--data-dir", data};

    auto args = common;
    args.insert(args.end(), {"--sdk-sim", badSim});
    GameRun run = RunGameWith(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "mischief-cat: " + badSim +
                              ": at /max/initLatency: expected a number (got \"soon\")\n");
    EXPECT_FALSE(std::filesystem::exists(data));

    args = common;
    args.insert(args.end(), {"--sdk-sim", (base / "missing.json").string()});
    EXPECT_EQ(RunGameWith(args).status, 2);
    EXPECT_FALSE(std::filesystem::exists(data));

    args = common;
    args.insert(args.end(), {"--remote-config", badTemplate});
    run = RunGameWith(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(
        run.output.find("Remote config template not used, the defaults apply: " + badTemplate +
                        ": at /parameters/isAdsOn/defaultValue/value: expected a text value"),
        std::string::npos)
        << run.output;

    // A template named on the command line that is not there (or is a folder) is a bad
    // setting: one line, exit 2, nothing written.
    std::filesystem::remove_all(data);
    for (const std::string& unreadable : {(base / "missing.json").string(), base.string()}) {
        args = common;
        args.insert(args.end(), {"--remote-config", unreadable});
        run = RunGameWith(args);
        EXPECT_EQ(run.status, 2) << unreadable;
        EXPECT_EQ(run.output, "mischief-cat: --remote-config: cannot read '" + unreadable + "'\n");
        EXPECT_FALSE(std::filesystem::exists(data));
    }

    EXPECT_NE(app::Usage().find("--sdk-sim FILE"), std::string::npos);
    EXPECT_NE(app::Usage().find("--remote-config FILE"), std::string::npos);
    std::filesystem::remove_all(base);
}

}  // namespace
