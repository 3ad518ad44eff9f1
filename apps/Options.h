#pragma once
// The command line of the game. Parsing never touches the disk: a bad setting is reported
// before anything is written.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/app/Application.h"

namespace app {

struct Options {
    bool help = false;
    bool headless = false;
    std::optional<long> frames;     // run this many frames, then exit 0
    std::optional<double> seconds;  // run this much game time, then exit 0
    double fixedDt = 1.0 / 90.0;    // frame time of the manual clock (headless)
    std::string dataDir;            // player data; empty = the default folder
    std::string scene;              // start scene by name; empty = build index 0
    std::string logFile;            // also write the log here
    bool verbose = false;           // debug lines on the console
    std::string remoteConfigFile;   // remote-config template; empty = the shipped one
    std::string sdkSimFile;         // what the outside services answer; empty = the shipped one
    engine::Platform platform = engine::Platform::Android;    // the platform the game reports
    engine::NetworkMode network = engine::NetworkMode::Auto;  // how reachability is decided
    int windowWidth = 1280;              // window size in screen units (and the picture size
    int windowHeight = 720;              //   of a headless screenshot)
    bool windowGiven = false;            // --window was on the command line
    bool fullscreen = false;             // start in full screen (F11 toggles)
    bool touch = false;                  // the mouse acts as a finger on the touchscreen
    std::optional<bool> audio;           // sound device; default on with a window, off headless
    std::string screenshot;              // write a PNG of one frame here, then exit 0
    std::optional<double> screenshotAt;  // game seconds of that frame (default 0)
    std::string autoplay;                // a scripted player for MODE; empty = none
    std::optional<std::uint64_t> seed;   // the random player's seed; none = drawn and printed
    std::string goal = "any";            // what the random player heads for from the menu
    std::optional<double> statsEvery;    // game seconds between two stat lines; none = off
    std::string frameStats;              // write frame-time statistics (JSON) here at exit
    bool render = false;                 // headless: still draw every frame, off screen
    std::optional<int> graphicsQuality;  // start at this level (0 Low .. 2 High), stored
    bool autoplayOverX11 = false;  // its touches and keys go out through the X display (XTest)
    std::string scenario;          // a scenario file to play; empty = none
};

struct ParseResult {
    Options options;
    std::string error;  // empty when the command line was good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string Usage();
// $XDG_DATA_HOME/mischief-cat, or ~/.local/share/mischief-cat.
std::string DefaultDataDir();
// The shipped data files (the assets folder of the source tree).
std::string AssetsDir();

}  // namespace app
