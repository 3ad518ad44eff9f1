#pragma once
// A scenario: a play test written as a data file, played through a person's input only.
//
//   {"name": TEXT, "player": "new"|"returning", "scene": NAME, "network": "online"|"offline",
//    "window": [W, H], "steps": [STEP, ...]}
//
// Each step is an object with "do" (the verb), the verb's own fields, and optionally
// "timeout" (game seconds, default 30) and "note" (printed when the step starts). The reader
// is strict: an unknown verb, key, condition or field, a missing field or a value of the
// wrong type is an error that names the step and the field, so a typo never runs as
// something else.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct Condition {
    enum class Kind {
        Scene,      // text: the active scene's name
        Shown,      // text: a label containing it is shown and not covered
        Pressable,  // text: a control of that label would take a tap now
        Time,       // flag: the game's time runs (true) or stands still
        Ticked,     // text: the board row showing it is ticked
        Holding,    // text: the object in the cat's paw ("" for nothing)
        Near,       // text, number: the cat is within `number` metres (flat) of the object
        Visible,    // text: the object is in view and nothing stands before it
        Chased,     // flag
        Hiding,     // flag
        Level,      // number: the story level
        Punished,   // text ("cat" or "dog"), number: that pet's marker stands at place
                    // `number` of the punishment bar as drawn (0: where it starts)
        Pref,       // text = key; value: what a new start reads from the store
        Event,      // text: an analytics event of that name was sent in this run
        Log,        // text: a log line containing it was written in this run
        Not,        // children[0]
        All,        // children
        Any,        // children
    };
    Kind kind = Kind::Scene;
    std::string text;
    double number = 0.0;
    bool flag = false;
    // For Pref: the wanted value, as text or as a number.
    std::string valueText;
    std::optional<double> valueNumber;
    std::vector<Condition> children;
};

// How a condition reads in a message: {"holding":"Vase 1"} and so on.
std::string Describe(const Condition& condition);

enum class Verb {
    Tap,
    Key,
    Hold,
    Look,
    LookAt,
    WalkTo,
    Throw,
    Wait,
    WaitUntil,
    Expect,
    ExpectFor,
    Network,
    Background,
    Screenshot,
    Restart,
};

const char* VerbName(Verb verb);

struct Step {
    Verb verb = Verb::Wait;
    std::string text;       // tap: the label; key/hold: the key; look_at/walk_to: the object;
                            // network: the mode; screenshot: the file name
    double yaw = 0.0;       // look
    double pitch = 0.0;     // look
    double within = 0.0;    // walk_to
    double seconds = 0.0;   // hold, wait, expect_for, background
    double timeout = 30.0;  // game seconds the step may take
    std::optional<Condition> that;
    std::string note;
    bool withInterface = true;  // screenshot: false for the 3D view alone
};

enum class PlayerKind { New, Returning };

struct Scenario {
    std::string name;
    PlayerKind player = PlayerKind::New;
    std::string scene;  // empty: the boot scene
    bool online = true;
    int width = 1280;
    int height = 720;
    std::vector<Step> steps;
};

struct ScenarioRead {
    Scenario scenario;
    bool windowGiven = false;  // the file names its window size
    std::string error;         // empty when the file was good
};

// The key names a step may use, e.g. "W", "Space", "F11".
const std::vector<std::string>& ScenarioKeyNames();

ScenarioRead ParseScenario(const std::string& text);
ScenarioRead LoadScenario(const std::string& path);

}  // namespace app
