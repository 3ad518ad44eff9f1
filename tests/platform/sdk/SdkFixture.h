/*
 * Gives a service test its own temporary data folder, a headless engine and simulation settings
 * that answer without delay, plus small helpers to read and write files. A test calls Install,
 * which points the configuration at the folder, installs the services into the harness's engine
 * and keeps the host. After that it can change the simulation through sim() and step the harness
 * to receive answers. Install has to come first, because host is null until then.
 */
#pragma once
// A headless engine with the outside services installed over a fresh data folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Harness.h"
#include "platform/sdk/SdkHost.h"

namespace sdk_test {

// A folder under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs a writable buffer and not
        // a literal.
        std::string pattern = (std::filesystem::temp_directory_path() / "mc-sdk-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would have two owners removing the same folder.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline std::string SourceDir() {
    const char* dir = std::getenv("MC_SOURCE_DIR");
    return dir != nullptr ? dir : ".";
}

inline std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void WriteFile(const std::string& path, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // the caller goes on to read the file.
    std::ofstream(path, std::ios::binary) << text;
}

// Every answer latency 0 unless a test sets one: answers come on the next frame.
inline engine::sdk::SimSettings QuickSim() {
    engine::sdk::SimSettings sim;
    sim.admob.initLatency = 0;
    // One scripted outcome is enough, since the last one repeats: each load of a unit without its
    // own script is filled.
    sim.admob.defaultUnit.outcomes = {{engine::sdk::AdOutcome::Kind::Fill, 0.0, ""}};
    sim.max.initLatency = 0;
    sim.max.defaultUnit.outcomes = {{engine::sdk::AdOutcome::Kind::Fill, 0.0, ""}};
    sim.consent.updateLatency = 0;
    sim.consent.formSeconds = 0;
    sim.firebase.dependencyLatency = 0;
    sim.firebase.fetches = {{engine::sdk::FirebaseSim::FetchResult::Success, 0.0}};
    sim.firebase.taskLatency = 0;
    return sim;
}

inline engine::sdk::SdkConfig QuickConfig() {
    engine::sdk::SdkConfig config;
    config.sim = QuickSim();
    return config;
}

class SdkTest : public ::testing::Test {
protected:
    // Installs the services over this test's data folder.
    engine::sdk::SdkHost& Install(engine::sdk::SdkConfig config = QuickConfig()) {
        config.dataDir = dir.path();
        host = &engine::sdk::InstallSdk(h.engine(), std::move(config));
        return *host;
    }
    engine::sdk::SimSettings& sim() { return host->sim(); }

    // Members are destroyed in reverse order, so the harness and its engine go before the folder
    // that the services write to.
    TempDir dir;
    testing_support::Harness h;
    engine::sdk::SdkHost* host = nullptr;
};

}  // namespace sdk_test
