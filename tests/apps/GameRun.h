#pragma once
// Runs the game's own executable (MC_GAME_BINARY), or another program, as a child process
// without a shell, and reads back what the local service stand-ins left in its data folder.

#include <string>
#include <vector>

namespace game_run {

struct GameRun {
    int status = -1;     // exit code, or -1 when it did not exit by itself
    std::string output;  // stdout and stderr
};

// The program args[0] (looked up on PATH) with the rest of `args`, until it exits.
// `environment` entries ("NAME=value") replace or join this process's own.
GameRun RunCommand(std::vector<std::string> args, const std::vector<std::string>& environment = {});
// The game with `args`, until it exits.
GameRun RunGameWith(std::vector<std::string> args,
                    const std::vector<std::string>& environment = {});

// Names of the analytics events logged in `dataDir`, oldest first.
std::vector<std::string> AnalyticsEvents(const std::string& dataDir);
// Event ids of the batches the GameAnalytics stand-in sent from `dataDir`, oldest first.
std::vector<std::string> SentGameAnalyticsEvents(const std::string& dataDir);

}  // namespace game_run
