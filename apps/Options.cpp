/*
 * Turns command-line arguments into an Options value or an error text, driven by one table of
 * settings. Each row carries its name, value placeholder, help and a function that checks and
 * stores the value; ParseOptions looks the rows up and Usage prints them, so both follow the
 * table. Parsing has two stages: arguments are applied from left to right, stopping at the first
 * bad one, and then combinations are checked on the complete set, which makes those rules
 * independent of argument order. The folder functions at the end do not use the table.
 */
#include "Options.h"

#include "platform/app/Assets.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace app {

namespace {

struct OptionSpec {
    const char* name;
    // Being non-null is what makes ParseOptions demand a value; the text itself appears in the
    // usage and in the missing-value error.
    const char* value;  // nullptr for a flag
    const char* help;
    // Stores the value; returns an error text, empty when it was good.
    std::function<std::string(Options&, const std::string&)> apply;
};

// The whole text must be the number: "12x" fails because reading stops at the x, and an empty
// text, a leading space or a plus sign fails as well. A number too large for T is refused, not
// wrapped. "12x" may still have written 12 to out, so callers parse into a local and store it only
// on success. For a double, "inf" and "nan" do parse, hence the callers' own finite checks.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    auto [ptr, ec] = std::from_chars(begin, end, out);
    return ec == std::errc() && ptr == end;
}

std::string NeedPositive(double v, const char* what) {
    // NaN compares false with everything, so v <= 0.0 alone would let it through.
    if (!std::isfinite(v) || v <= 0.0) return std::string(what) + " must be a positive number";
    return {};
}

const std::vector<OptionSpec>& Specs() {
    // Built once, on the first call, and unchanged afterwards, so the pointers ParseOptions takes
    // into it stay valid. The order of the rows is the order of the help.
    static const std::vector<OptionSpec> specs = {
        {"--help", nullptr, "show this help and exit",
         [](Options& o, const std::string&) {
             // Only noted here. Parsing goes on, so a bad argument after --help still gives an
             // error.
             o.help = true;
             return std::string();
         }},
        {"--headless", nullptr, "run without a window, on the manual clock",
         [](Options& o, const std::string&) {
             o.headless = true;
             return std::string();
         }},
        {"--frames", "N", "run N frames, then exit",
         [](Options& o, const std::string& v) {
             long n = 0;
             if (!ParseNumber(v, n) || n < 0)
                 return std::string("--frames needs a whole number >= 0");
             o.frames = n;
             return std::string();
         }},
        {"--seconds", "S", "run S seconds of game time, then exit",
         [](Options& o, const std::string& v) {
             double s = 0;
             // "inf" parses as a double and is not below zero; without the finite check it would
             // ask for a run that never ends.
             if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0)
                 return std::string("--seconds needs a number >= 0");
             o.seconds = s;
             return std::string();
         }},
        {"--fixed-dt", "S", "frame time of the manual clock in seconds (default 1/90)",
         [](Options& o, const std::string& v) {
             double s = 0;
             if (!ParseNumber(v, s)) return std::string("--fixed-dt needs a number");
             // This has to come before the range test, which NaN would pass. It also gives zero
             // its own message: "0" is told to be positive, while "0.00001" gets the range text
             // below.
             if (auto e = NeedPositive(s, "--fixed-dt"); !e.empty()) return e;
             // A frame far shorter than any display's would never reach the end of a run.
             if (s < 1e-4 || s > 1.0) {
                 return std::string("--fixed-dt must be from 0.0001 to 1 second");
             }
             o.fixedDt = s;
             return std::string();
         }},
        {"--data-dir", "DIR", "keep player data in DIR (default: $XDG_DATA_HOME/mischief-cat)",
         [](Options& o, const std::string& v) {
             // An empty value can arrive as "--data-dir=" or as an empty argument.
             if (v.empty()) return std::string("--data-dir needs a folder");
             o.dataDir = v;
             return std::string();
         }},
        {"--autoplay", "MODE",
         "a scripted player plays MODE (tutorial, mischief, story or story-caught) with touches "
         "and keys, then exits (0 when it got through, 1 when a step failed); each plays its "
         "scenario file in scenarios/; MODE random presses at random in every scene until "
         "--seconds or --frames end the run (headless only)",
         [](Options& o, const std::string& v) {
             // ParseOptions compares these same strings when it checks combinations, so a mode
             // renamed here must be renamed there too.
             if (v != "tutorial" && v != "mischief" && v != "story" && v != "story-caught" &&
                 v != "random") {
                 return std::string(
                     "--autoplay must be tutorial, mischief, story, story-caught or random");
             }
             o.autoplay = v;
             return std::string();
         }},
        {"--seed", "N", "seed of the random player (default: drawn, and printed at the start)",
         [](Options& o, const std::string& v) {
             // The unsigned type does the range check: from_chars accepts no minus sign for it, so
             // "-1" fails to parse.
             std::uint64_t n = 0;
             if (!ParseNumber(v, n)) return std::string("--seed needs a whole number >= 0");
             o.seed = n;
             return std::string();
         }},
        {"--goal", "MODE",
         "the mode the random player heads for from the main menu: any (default), story or "
         "mischief",
         [](Options& o, const std::string& v) {
             if (v != "any" && v != "story" && v != "mischief") {
                 return std::string("--goal must be any, story or mischief");
             }
             o.goal = v;
             return std::string();
         }},
        {"--stats-every", "S",
         "every S seconds of game time, print a line with the live objects, behaviours, "
         "routines and the resident memory",
         [](Options& o, const std::string& v) {
             double s = 0;
             if (!ParseNumber(v, s)) return std::string("--stats-every needs a number");
             if (auto e = NeedPositive(s, "--stats-every"); !e.empty()) return e;
             o.statsEvery = s;
             return std::string();
         }},
        {"--autoplay-input", "HOW",
         "how a scenario touches the game: inject (default: straight into "
         "the input) or x11 (as the pointer and keyboard of the X display, through the server "
         "and the window; needs a window, and makes the mouse a finger)",
         [](Options& o, const std::string& v) {
             if (v != "inject" && v != "x11") {
                 return std::string("--autoplay-input must be inject or x11");
             }
             o.autoplayOverX11 = v == "x11";
             return std::string();
         }},
        {"--scenario", "FILE",
         "play the scenario FILE (a play test written as JSON) with touches and keys; exits 0 "
         "when it passed, 1 when a step failed, 2 when the file is malformed",
         [](Options& o, const std::string& v) {
             // ParseOptions takes an empty scenario to mean that none was given, so an empty name
             // must be refused here or it would be silently ignored.
             if (v.empty()) return std::string("--scenario needs a file name");
             o.scenario = v;
             return std::string();
         }},
        {"--scene", "NAME", "start in the scene NAME of the build list",
         [](Options& o, const std::string& v) {
             // As with --scenario, an empty name would later pass for no scene at all.
             if (v.empty()) return std::string("--scene needs a scene name");
             o.scene = v;
             return std::string();
         }},
        {"--log-file", "FILE", "also write the log to FILE",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--log-file needs a file name");
             o.logFile = v;
             return std::string();
         }},
        {"--remote-config", "FILE",
         "remote-config template served to the game (default: assets/remote_config.json)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--remote-config needs a file name");
             o.remoteConfigFile = v;
             return std::string();
         }},
        {"--sdk-sim", "FILE",
         "what the ad, consent and analytics services answer (default: assets/sdk_sim.json)",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--sdk-sim needs a file name");
             o.sdkSimFile = v;
             return std::string();
         }},
        {"--platform", "P", "report the platform P: android (default), ios, editor or desktop",
         [](Options& o, const std::string& v) {
             const auto p = engine::ParsePlatform(v);
             if (!p) return std::string("--platform must be android, ios, editor or desktop");
             o.platform = *p;
             return std::string();
         }},
        {"--network", "M", "internet reachability: auto (network interfaces), online or offline",
         [](Options& o, const std::string& v) {
             const auto m = engine::ParseNetworkMode(v);
             if (!m) return std::string("--network must be auto, online or offline");
             o.network = *m;
             return std::string();
         }},
        {"--verbose", nullptr, "print debug lines too",
         [](Options& o, const std::string&) {
             o.verbose = true;
             return std::string();
         }},
        {"--window", "WxH", "window size, e.g. 1280x720 (also the size of a screenshot)",
         [](Options& o, const std::string& v) {
             const auto x = v.find('x');
             int w = 0;
             int h = 0;
             // The split is at the first x: "1280x720" gives 1280 and 720. "1280x720x2" fails,
             // because "720x2" is not wholly a number, and so does a capital X.
             if (x == std::string::npos || !ParseNumber(v.substr(0, x), w) ||
                 !ParseNumber(v.substr(x + 1), h)) {
                 return std::string("--window needs a size like 1280x720");
             }
             // Both ends are allowed. Width and height have separate upper limits, so 4320x7680 is
             // refused although 7680x4320 is fine.
             if (w < 160 || h < 160 || w > 7680 || h > 4320) {
                 return std::string("--window must be from 160x160 to 7680x4320");
             }
             o.windowWidth = w;
             o.windowHeight = h;
             // Tells a size that was asked for from the default one, even when the numbers are the
             // same.
             o.windowGiven = true;
             return std::string();
         }},
        {"--fullscreen", nullptr, "start in full screen (F11 switches)",
         [](Options& o, const std::string&) {
             o.fullscreen = true;
             return std::string();
         }},
        {"--touch", nullptr, "the mouse acts as a finger (on-screen stick, look area, taps)",
         [](Options& o, const std::string&) {
             o.touch = true;
             return std::string();
         }},
        {"--audio", "on|off",
         "play sound on the audio device (default: on with a window, off headless)",
         [](Options& o, const std::string& v) {
             if (v != "on" && v != "off") return std::string("--audio must be on or off");
             o.audio = v == "on";
             return std::string();
         }},
        {"--screenshot", "FILE", "write a PNG of the frame at --at seconds, then exit",
         [](Options& o, const std::string& v) {
             // The last dot decides, so "shot.v2.png" is accepted and "shot.png.bak" is not. The
             // comparison is case-sensitive: ".PNG" is refused.
             const auto dot = v.rfind('.');
             if (v.empty() || dot == std::string::npos || v.substr(dot) != ".png") {
                 return std::string("--screenshot needs a file name ending in .png");
             }
             o.screenshot = v;
             return std::string();
         }},
        {"--at", "S", "game time in seconds of the --screenshot frame (default 0)",
         [](Options& o, const std::string& v) {
             double s = 0;
             if (!ParseNumber(v, s) || !std::isfinite(s) || s < 0 || s > 3600) {
                 return std::string("--at needs a number of seconds from 0 to 3600");
             }
             o.screenshotAt = s;
             return std::string();
         }},
        {"--frame-stats", "FILE",
         "time every frame and write p50/p99/max of the simulation and render times to FILE "
         "(JSON) at exit",
         [](Options& o, const std::string& v) {
             if (v.empty()) return std::string("--frame-stats needs a file name");
             o.frameStats = v;
             return std::string();
         }},
        {"--render", nullptr,
         "with --headless, draw every frame off screen at the --window size (for timing)",
         [](Options& o, const std::string&) {
             // Whether --headless is present is checked only after all arguments are read, since
             // it may come later on the line.
             o.render = true;
             return std::string();
         }},
        {"--graphics-quality", "LEVEL",
         "start at the graphics quality low, medium or high, stored in the player's data as the "
         "settings menu stores it",
         [](Options& o, const std::string& v) {
             const std::array<const char*, 3> levels{"low", "medium", "high"};
             // Clears the result of an earlier --graphics-quality. Without this, "low" followed by
             // an unknown level would keep the 0 from "low" and pass the test below.
             o.graphicsQuality.reset();
             for (std::size_t i = 0; i < levels.size(); ++i) {
                 // The position in the array is the stored level: low 0, medium 1, high 2.
                 // Reordering the names would change their meaning.
                 if (v == levels[i]) o.graphicsQuality = static_cast<int>(i);
             }
             if (!o.graphicsQuality) {
                 return std::string("--graphics-quality must be low, medium or high");
             }
             return std::string();
         }},
    };
    return specs;
}

}  // namespace

// The program's own name must not be in args, as element 0 is looked up like any other setting.
// When a setting is repeated, the later value replaces the earlier one. After an error the options
// hold whatever was applied before it, so look at the error first.
ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult result;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool hasInlineValue = false;
        // Only arguments that start with two dashes are split, and only at the first equals sign:
        // "--log-file=a=b" sets the name "a=b".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            hasInlineValue = true;
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : Specs()) {
            // Names must match in full; abbreviations are not accepted.
            if (arg == s.name) spec = &s;
        }
        if (spec == nullptr) {
            result.error = "unknown setting '" + args[i] + "'";
            return result;
        }
        if (spec->value == nullptr) {
            // "--headless=1" is refused rather than ignored, so nobody takes "--headless=0" for a
            // way to switch it off.
            if (hasInlineValue) {
                result.error = std::string(spec->name) + " takes no value";
                return result;
            }
        } else if (!hasInlineValue) {
            if (i + 1 >= args.size()) {
                result.error = std::string(spec->name) + " needs a value (" + spec->value + ")";
                return result;
            }
            // Advancing i makes the loop skip the value. It is taken whatever it looks like, so
            // "--frames -5" reaches the row's own check and gets its message.
            value = args[++i];
        }
        // A flag's function is called with an empty value, which it ignores. For a bad value the
        // row's text is extended: "--frames needs a whole number >= 0 (got 'x')".
        if (std::string e = spec->apply(result.options, value); !e.empty()) {
            result.error = e + " (got '" + value + "')";
            return result;
        }
    }
    // From here to the scene checks a failure does not return, so a later one replaces an earlier
    // message: "--at 5 --render" reports that --render needs --headless.
    if (result.options.screenshotAt && result.options.screenshot.empty()) {
        result.error = "--at needs --screenshot";
    }
    // A window draws every frame anyway.
    if (result.options.render && !result.options.headless) {
        result.error = "--render needs --headless";
    }
    // The missing play is reported before the missing window, so the second message appears only
    // when the tutorial or a scenario has been chosen.
    if (result.options.autoplayOverX11 &&
        (result.options.autoplay != "tutorial" && result.options.scenario.empty())) {
        result.error = "--autoplay-input x11 needs --autoplay tutorial or --scenario";
    } else if (result.options.autoplayOverX11 && result.options.headless) {
        result.error = "--autoplay-input x11 needs a window (no --headless)";
    }
    // A scenario says where it starts and how it is played.
    if (!result.options.scenario.empty()) {
        const Options& o = result.options;
        // Names the first clash in this order: with both --scene and --network given, only --scene
        // is reported. "--network auto" equals the default and therefore does not clash.
        const char* clash = !o.autoplay.empty()                      ? "--autoplay"
                            : !o.scene.empty()                       ? "--scene"
                            : !o.screenshot.empty()                  ? "--screenshot"
                            : o.frames || o.seconds                  ? "--frames and --seconds"
                            : o.network != engine::NetworkMode::Auto ? "--network"
                                                                     : nullptr;
        if (clash != nullptr) {
            result.error = std::string("--scenario cannot be used with ") + clash +
                           " (the scenario file says where it starts and how long it plays)";
        }
    }
    // A play-through runs in its mode's own scene.
    if (result.options.autoplay == "mischief" && !result.options.scene.empty() &&
        result.options.scene != "MischiefMode") {
        result.error = "--autoplay mischief plays in the scene MischiefMode (got --scene '" +
                       result.options.scene + "')";
    }
    // Both story modes share one scene. Naming that scene explicitly is allowed, merely redundant.
    if ((result.options.autoplay == "story" || result.options.autoplay == "story-caught") &&
        !result.options.scene.empty() && result.options.scene != "StoryModeScene") {
        result.error = "--autoplay " + result.options.autoplay +
                       " plays in the scene StoryModeScene (got --scene '" + result.options.scene +
                       "')";
    }
    const Options& o = result.options;
    // An error found above outranks the checks below, which would otherwise overwrite it.
    if (!result.error.empty()) return result;
    if (o.autoplay == "random") {
        // It presses every button, links to web pages included, and never stops by itself.
        if (!o.headless) {
            result.error = "--autoplay random needs --headless";
        } else if (!o.seconds && !o.frames) {
            result.error = "--autoplay random needs --seconds or --frames";
        }
    } else if (o.seed) {
        result.error = "--seed needs --autoplay random";
    } else if (o.goal != "any") {
        // "--goal any" passes without the random player, because it cannot be told from the
        // default.
        result.error = "--goal needs --autoplay random";
    }
    return result;
}

std::string Usage() {
    std::ostringstream out;
    out << "Usage: mischief-cat [settings]\n\nSettings:\n";
    for (const OptionSpec& s : Specs()) {
        std::string left = std::string("  ") + s.name + (s.value ? std::string(" ") + s.value : "");
        // Only shorter entries are resized, as resize would also cut longer ones. "  --frames N"
        // has 12 characters and is padded to 24; "  --graphics-quality LEVEL" has 26 and simply
        // pushes its help text to the right.
        if (left.size() < 24) left.resize(24, ' ');
        out << left << ' ' << s.help << '\n';
    }
    return out.str();
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as unset; otherwise the folder would end up at the
    // root as "/mischief-cat".
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0') {
        return std::string(xdg) + "/mischief-cat";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        return std::string(home) + "/.local/share/mischief-cat";
    }
    // The last resort is relative, so it depends on the directory the game is started from.
    return ".mischief-cat";
}

std::string AssetsDir() {
    // The namespace is needed: a plain AssetsDir() here would find this function and call itself
    // forever.
    return engine::AssetsDir();
}

}  // namespace app
