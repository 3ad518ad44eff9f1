#pragma once
// `mischief-cat --scenario FILE`: reads the file (a malformed one exits 2 before anything
// starts), prepares the player's data folder, starts the game and lets the scenario play it,
// again after each restart step. Prints each step, then "scenario: PASS NAME (N steps, T s)"
// and returns 0, or "scenario: FAIL step K (VERB): WHY" and returns 1, with a picture of the
// failing frame beside the data folder.

#include <string>

#include "Options.h"

namespace app {

int RunScenario(const Options& options);

// The scenario file that plays `--autoplay MODE`, or empty when that mode has none.
std::string AutoplayScenarioFile(const std::string& mode);

}  // namespace app
