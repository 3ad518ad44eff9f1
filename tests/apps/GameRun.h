#pragma once
// Runs the game's own executable (MC_GAME_BINARY) as a child process, without a shell.

#include <string>
#include <vector>

namespace game_run {

struct GameRun {
    int status = -1;     // exit code, or -1 when it did not exit by itself
    std::string output;  // stdout and stderr
};

// The game with `args`, until it exits. `environment` entries ("NAME=value") replace or join
// this process's own.
GameRun RunGameWith(std::vector<std::string> args,
                    const std::vector<std::string>& environment = {});

}  // namespace game_run
