/*
 * Turns the text of a scenario file into a checked Scenario, or into one error text that names the
 * place and the field. LoadScenario fetches the bytes, ParseScenario parses the JSON, and
 * ReadScenario reads the head of the file and then each step through ReadStep, which leaves
 * conditions to the recursive ReadCondition. A reader stops at the first fault by throwing Bad,
 * and ParseScenario turns that into the error of its result. The tables of verbs and conditions
 * drive the lookup, the field checks and the names printed in messages, so a new verb or condition
 * starts with a row there.
 */
#include "Scenario.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace app {

namespace {

using Json = nlohmann::json;

// A reading error: where it is and what is wrong.
struct Bad {
    // The place, such as "step 3 (tap)"; ParseScenario prints it before `what` with a colon
    // between them.
    std::string where;
    std::string what;
};

// One row per verb. Each of the listed fields is required in a step; an optional field is not
// listed here but added by ReadStep, as "interface" is for a screenshot.
struct VerbSpec {
    Verb verb;
    const char* name;
    std::vector<const char*> fields;  // beside "do", "timeout" and "note"
};

// Built on the first call and kept for the whole run, so ReadStep may hold a pointer to a row. A
// verb without a row cannot be read from a file, and VerbName gives "?" for it.
const std::vector<VerbSpec>& Verbs() {
    static const std::vector<VerbSpec> verbs = {
        {Verb::Tap, "tap", {"on"}},
        {Verb::Key, "key", {"key"}},
        {Verb::Hold, "hold", {"key", "seconds"}},
        {Verb::Look, "look", {"yaw", "pitch"}},
        {Verb::LookAt, "look_at", {"target"}},
        {Verb::WalkTo, "walk_to", {"target", "within"}},
        {Verb::Throw, "throw", {}},
        {Verb::Wait, "wait", {"seconds"}},
        {Verb::WaitUntil, "wait_until", {"that"}},
        {Verb::Expect, "expect", {"that"}},
        {Verb::ExpectFor, "expect_for", {"that", "seconds"}},
        {Verb::Network, "network", {"mode"}},
        {Verb::Background, "background", {"seconds"}},
        {Verb::Screenshot, "screenshot", {"file"}},
        {Verb::Restart, "restart", {}},
    };
    return verbs;
}

// The JSON library adds the quotes and the escapes, so a text holding a quote or a line break
// still reads as one piece in a message: a"b becomes "a\"b".
std::string Quoted(const std::string& text) {
    return Json(text).dump();
}

// The names a, b, c give "a, b, c"; an empty list gives an empty text.
std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// at() throws the library's own exception, not Bad, when the field is missing. Callers have
// therefore run CheckFields or contains() first, which gives the better message.
const Json& Field(const Json& object, const char* name) {
    return object.at(name);
}

// An empty text passes here, because some fields may be empty; a caller that needs words tests for
// that itself.
std::string Text(const Json& object, const char* name, const std::string& where) {
    const Json& v = Field(object, name);
    if (!v.is_string()) throw Bad{where, "field '" + std::string(name) + "' must be a text"};
    return v.get<std::string>();
}

// Negative numbers are refused in both modes; zero is refused only when `positive` is set. So
// "seconds": 0 is good for a wait and an error for a hold.
double Number(const Json& object, const char* name, const std::string& where, bool positive) {
    const Json& v = Field(object, name);
    if (!v.is_number()) throw Bad{where, "field '" + std::string(name) + "' must be a number"};
    const double d = v.get<double>();
    // The test for a finite value stands on its own because NaN compares false with everything and
    // would slip through the two range tests.
    if (!std::isfinite(d) || d < 0.0 || (positive && d == 0.0)) {
        throw Bad{where, "field '" + std::string(name) + "' must be a " +
                             (positive ? "positive number" : "number >= 0")};
    }
    return d;
}

// Only the JSON words true and false pass: 1, 0 and "true" are refused, not converted.
bool Flag(const Json& object, const char* name, const std::string& where) {
    const Json& v = Field(object, name);
    if (!v.is_boolean())
        throw Bad{where, "field '" + std::string(name) + "' must be true or false"};
    return v.get<bool>();
}

// Every field of `object` is one of `allowed`, and every one of `required` is there.
void CheckFields(const Json& object, const std::vector<std::string>& allowed,
                 const std::vector<std::string>& required, const std::string& where) {
    // Unknown fields are looked for before missing ones, so a misspelt field is reported under the
    // name the writer typed: a tap step with "onn" says unknown field 'onn', not missing field
    // 'on'.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end()) {
            throw Bad{where,
                      "unknown field '" + it.key() + "' (allowed: " + JoinNames(allowed) + ")"};
        }
    }
    for (const std::string& name : required) {
        if (!object.contains(name)) throw Bad{where, "missing field '" + name + "'"};
    }
}

// A second field is required wherever it is named, since ReadCondition passes the same list to
// CheckFields as allowed and as required.
struct ConditionSpec {
    Condition::Kind kind;
    const char* name;
    const char* extra;  // a second field, or nullptr
};

// The second fields are also listed by hand in ReadCondition's loop. A new one must be added there
// too, or the loop takes it for the name of another condition.
const std::vector<ConditionSpec>& Conditions() {
    static const std::vector<ConditionSpec> specs = {
        {Condition::Kind::Scene, "scene", nullptr},
        {Condition::Kind::Shown, "shown", nullptr},
        {Condition::Kind::Pressable, "pressable", nullptr},
        {Condition::Kind::Time, "time", nullptr},
        {Condition::Kind::Ticked, "ticked", nullptr},
        {Condition::Kind::Holding, "holding", nullptr},
        {Condition::Kind::Near, "near", "within"},
        {Condition::Kind::Visible, "visible", nullptr},
        {Condition::Kind::Chased, "chased", nullptr},
        {Condition::Kind::Hiding, "hiding", nullptr},
        {Condition::Kind::Level, "level", nullptr},
        {Condition::Kind::Punished, "punished", "times"},
        {Condition::Kind::Pref, "pref", "is"},
        {Condition::Kind::Event, "event", nullptr},
        {Condition::Kind::Log, "log", nullptr},
        {Condition::Kind::Not, "not", nullptr},
        {Condition::Kind::All, "all", nullptr},
        {Condition::Kind::Any, "any", nullptr},
    };
    return specs;
}

// The result points into the table that lives for the whole run, so it stays valid; nullptr means
// that no condition has this name.
const ConditionSpec* FindCondition(const std::string& name) {
    for (const ConditionSpec& s : Conditions()) {
        if (name == s.name) return &s;
    }
    return nullptr;
}

// `where` stays the step while `field` grows with each level of nesting, so a fault deep inside is
// reported at a path such as that.all[1].not.
Condition ReadCondition(const Json& json, const std::string& where, const std::string& field) {
    const std::string at = "field '" + field + "'";
    if (!json.is_object() || json.empty()) {
        throw Bad{where, at + " must be a condition object such as {\"scene\": \"Tutorial\"}"};
    }
    // The condition is named by its first field that is not a second field of some
    // condition ("within", "is", "times").
    const ConditionSpec* spec = nullptr;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "within" || it.key() == "is" || it.key() == "times") continue;
        // A misspelt second field can end here too: in {"near": "Vase 1", "withn": 1} the key
        // "near" names the condition, and "withn" is then reported as a second one.
        if (spec != nullptr) {
            throw Bad{where, at + ": one condition per object (found '" + spec->name + "' and '" +
                                 it.key() + "'; use \"all\" to join them)"};
        }
        spec = FindCondition(it.key());
        if (spec == nullptr) {
            std::vector<std::string> names;
            for (const ConditionSpec& s : Conditions()) names.emplace_back(s.name);
            throw Bad{where, at + ": unknown condition '" + it.key() +
                                 "' (known: " + JoinNames(names) + ")"};
        }
    }
    // Reached when the object holds nothing but second fields, for example {"within": 2}.
    if (spec == nullptr) throw Bad{where, at + ": no condition named"};
    std::vector<std::string> allowed{spec->name};
    if (spec->extra != nullptr) allowed.emplace_back(spec->extra);
    // The loop above skipped the second fields without asking whether they belong to this
    // condition. Here {"scene": "A", "times": 1} fails on 'times', and a "near" without its
    // "within" fails as well.
    CheckFields(json, allowed, allowed, where + ", " + at);
    const std::string inner = where + ", " + at;

    Condition c;
    c.kind = spec->kind;
    const Json& v = json.at(spec->name);
    // Each kind fills only the members that Describe and the player's Check read for it, so the
    // three switches have to change together.
    switch (spec->kind) {
        case Condition::Kind::Time: {
            const std::string t = Text(json, spec->name, inner);
            if (t != "running" && t != "stopped") {
                throw Bad{inner, "field 'time' must be \"running\" or \"stopped\""};
            }
            c.flag = t == "running";
            break;
        }
        case Condition::Kind::Chased:
        case Condition::Kind::Hiding:
            c.flag = Flag(json, spec->name, inner);
            break;
        case Condition::Kind::Level: {
            // The number is kept as a double but compared later as an integer, so 2.5 is refused
            // here instead of being cut to 2. Zero is refused as well.
            c.number = Number(json, spec->name, inner, true);
            if (c.number != std::floor(c.number)) {
                throw Bad{inner, "field 'level' must be a whole number"};
            }
            break;
        }
        case Condition::Kind::Not:
            // Leaves exactly one child, which Describe and the player take with front() without
            // testing for it.
            c.children.push_back(ReadCondition(v, where, field + ".not"));
            break;
        case Condition::Kind::All:
        case Condition::Kind::Any: {
            // An empty list is refused because it would have a fixed answer whatever the game
            // does: the player's loop over no children makes "all" hold and "any" fail.
            if (!v.is_array() || v.empty()) {
                throw Bad{inner, "field '" + std::string(spec->name) +
                                     "' must be a list of one or more conditions"};
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                // List places count from 0 in the path while steps count from 1 in messages: the
                // second entry of "all" in the third step is at step 3, that.all[1].
                c.children.push_back(ReadCondition(
                    v[i], where, field + "." + spec->name + "[" + std::to_string(i) + "]"));
            }
            break;
        }
        case Condition::Kind::Pref: {
            c.text = Text(json, "pref", inner);
            const Json& is = json.at("is");
            // The JSON type decides how the stored value is compared. valueNumber is set only for
            // a number, and its presence is what Describe and the player go by, so "1" and 1 are
            // different wishes.
            if (is.is_string()) {
                c.valueText = is.get<std::string>();
            } else if (is.is_number()) {
                c.valueNumber = is.get<double>();
            } else {
                throw Bad{inner, "field 'is' must be a text or a number"};
            }
            break;
        }
        case Condition::Kind::Near:
            c.text = Text(json, "near", inner);
            c.number = Number(json, "within", inner, true);
            break;
        case Condition::Kind::Punished:
            c.text = Text(json, "punished", inner);
            if (c.text != "cat" && c.text != "dog") {
                throw Bad{inner, "field 'punished' must be \"cat\" or \"dog\""};
            }
            // Zero is allowed, unlike for a level: it is the place where the marker starts.
            c.number = Number(json, "times", inner, false);
            if (c.number != std::floor(c.number)) {
                throw Bad{inner, "field 'times' must be a whole number"};
            }
            break;
        default:
            c.text = Text(json, spec->name, inner);
            // An empty text is contained in every label and every log line, so such a condition
            // would say nothing. Only "holding" gives it a meaning: the paw is empty.
            if (c.text.empty() && spec->kind != Condition::Kind::Holding) {
                throw Bad{inner, "field '" + std::string(spec->name) + "' must not be empty"};
            }
            break;
    }
    return c;
}

// `index` counts from 0 and the message from 1. The verb joins `where` once it is known, so later
// faults read like "step 3 (tap): missing field 'on'".
Step ReadStep(const Json& json, std::size_t index) {
    std::string where = "step " + std::to_string(index + 1);
    if (!json.is_object()) throw Bad{where, "must be an object with a field 'do'"};
    if (!json.contains("do")) throw Bad{where, "missing field 'do'"};
    if (!json.at("do").is_string()) throw Bad{where, "field 'do' must be a text"};
    const std::string verb = json.at("do").get<std::string>();
    const VerbSpec* spec = nullptr;
    for (const VerbSpec& v : Verbs()) {
        if (verb == v.name) spec = &v;
    }
    if (spec == nullptr) {
        std::vector<std::string> names;
        for (const VerbSpec& v : Verbs()) names.emplace_back(v.name);
        throw Bad{where, "unknown verb " + Quoted(verb) +
                             " in field 'do' (known: " + JoinNames(names) + ")"};
    }
    where += " (" + verb + ")";
    std::vector<std::string> required(spec->fields.begin(), spec->fields.end());
    // The verb's own fields are required; the three common ones, and "interface" for a screenshot,
    // are only allowed. Leaving them out keeps the defaults of Step, such as a timeout of 30.
    std::vector<std::string> allowed = required;
    allowed.insert(allowed.end(), {"do", "timeout", "note"});
    if (spec->verb == Verb::Screenshot) allowed.emplace_back("interface");
    CheckFields(json, allowed, required, where);

    Step step;
    step.verb = spec->verb;
    if (json.contains("timeout")) step.timeout = Number(json, "timeout", where, true);
    if (json.contains("note")) step.note = Text(json, "note", where);
    switch (step.verb) {
        case Verb::Tap:
            step.text = Text(json, "on", where);
            if (step.text.empty()) throw Bad{where, "field 'on' must not be empty"};
            break;
        case Verb::Key:
        case Verb::Hold: {
            step.text = Text(json, "key", where);
            const auto& keys = ScenarioKeyNames();
            // The same names have to be known to KeyOf in the player, which turns them into engine
            // keys; checking here stops a bad name before the game is started for it.
            if (std::find(keys.begin(), keys.end(), step.text) == keys.end()) {
                throw Bad{where, "unknown key " + Quoted(step.text) +
                                     " in field 'key' (known: " + JoinNames(keys) + ")"};
            }
            if (step.verb == Verb::Hold) step.seconds = Number(json, "seconds", where, true);
            break;
        }
        case Verb::Look: {
            // Number() is not used because it refuses negative values, and a turn to the other
            // side needs them: a yaw of -90 is good.
            for (const char* name : {"yaw", "pitch"}) {
                const Json& v = json.at(name);
                if (!v.is_number() || !std::isfinite(v.get<double>())) {
                    throw Bad{where, "field '" + std::string(name) + "' must be a number"};
                }
            }
            step.yaw = json.at("yaw").get<double>();
            step.pitch = json.at("pitch").get<double>();
            break;
        }
        case Verb::LookAt:
        case Verb::WalkTo:
            step.text = Text(json, "target", where);
            if (step.text.empty()) throw Bad{where, "field 'target' must not be empty"};
            if (step.verb == Verb::WalkTo) step.within = Number(json, "within", where, true);
            break;
        case Verb::Wait:
        case Verb::Background:
            // Zero is accepted: a wait of 0 seconds is over the first time it is looked at.
            step.seconds = Number(json, "seconds", where, false);
            break;
        case Verb::WaitUntil:
        case Verb::Expect:
            step.that = ReadCondition(json.at("that"), where, "that");
            break;
        case Verb::ExpectFor:
            step.that = ReadCondition(json.at("that"), where, "that");
            step.seconds = Number(json, "seconds", where, true);
            break;
        case Verb::Network:
            step.text = Text(json, "mode", where);
            if (step.text != "online" && step.text != "offline") {
                throw Bad{where, "field 'mode' must be \"online\" or \"offline\""};
            }
            break;
        case Verb::Screenshot: {
            step.text = Text(json, "file", where);
            // A plain file name: the picture goes beside the data folder, never elsewhere.
            const bool plain = !step.text.empty() &&
                               step.text.find_first_of("/\\") == std::string::npos &&
                               step.text != "." && step.text != "..";
            // The length is tested first, because size() - 4 would wrap round for a shorter name;
            // it also refuses a bare ".png". The ending is compared exactly, so "a.PNG" fails.
            if (!plain || step.text.size() < 5 ||
                step.text.substr(step.text.size() - 4) != ".png") {
                throw Bad{where, "field 'file' must be a plain file name ending in .png"};
            }
            if (json.contains("interface")) {
                if (!json.at("interface").is_boolean()) {
                    throw Bad{where, "field 'interface' must be true or false"};
                }
                step.withInterface = json.at("interface").get<bool>();
            }
            break;
        }
        case Verb::Throw:
        case Verb::Restart:
            break;
    }
    return step;
}

// Fields left out keep the defaults of Scenario: a new player, the boot scene, online, 1280 by
// 720. The steps are read last, so a fault in the head of the file is reported before one in a
// step.
Scenario ReadScenario(const Json& json) {
    const std::string top = "the scenario";
    if (!json.is_object()) throw Bad{top, "must be a JSON object with \"name\" and \"steps\""};
    CheckFields(json, {"name", "player", "scene", "network", "window", "steps"}, {"name", "steps"},
                top);
    Scenario s;
    s.name = Text(json, "name", top);
    if (s.name.empty()) throw Bad{top, "field 'name' must not be empty"};
    if (json.contains("player")) {
        const std::string p = Text(json, "player", top);
        if (p != "new" && p != "returning") {
            throw Bad{top, "field 'player' must be \"new\" or \"returning\""};
        }
        s.player = p == "new" ? PlayerKind::New : PlayerKind::Returning;
    }
    if (json.contains("scene")) {
        s.scene = Text(json, "scene", top);
        if (s.scene.empty()) throw Bad{top, "field 'scene' must not be empty"};
    }
    if (json.contains("network")) {
        const std::string n = Text(json, "network", top);
        if (n != "online" && n != "offline") {
            throw Bad{top, "field 'network' must be \"online\" or \"offline\""};
        }
        s.online = n == "online";
    }
    if (json.contains("window")) {
        const Json& w = json.at("window");
        // Goes by how the number is written: 1280 passes, while 1280.0 is a floating-point number
        // to the JSON library and is refused.
        const auto whole = [](const Json& v) {
            return v.is_number_integer() || v.is_number_unsigned();
        };
        if (!w.is_array() || w.size() != 2 || !whole(w[0]) || !whole(w[1])) {
            throw Bad{top, "field 'window' must be [width, height] in whole pixels"};
        }
        s.width = w[0].get<int>();
        s.height = w[1].get<int>();
        // The upper limits differ for the two sides: [7680, 4320] passes, and the same picture
        // turned upright, [4320, 7680], is refused for its height.
        if (s.width < 160 || s.height < 160 || s.width > 7680 || s.height > 4320) {
            throw Bad{top, "field 'window' must be from [160, 160] to [7680, 4320]"};
        }
    }
    const Json& steps = json.at("steps");
    if (!steps.is_array() || steps.empty()) {
        throw Bad{top, "field 'steps' must be a list of one or more steps"};
    }
    // The order of the file is kept, as the player goes through the steps by index. The first bad
    // step ends the reading, so faults in later ones show up only after it is mended.
    for (std::size_t i = 0; i < steps.size(); ++i) s.steps.push_back(ReadStep(steps[i], i));
    return s;
}

}  // namespace

// The result is never null, so it can be joined to a text without a test.
const char* VerbName(Verb verb) {
    for (const VerbSpec& v : Verbs()) {
        if (v.verb == verb) return v.name;
    }
    return "?";
}

// This list and the table in KeyOf hold the same names. A name added only here would pass the
// reader, and the player would then press engine::Key::Count.
const std::vector<std::string>& ScenarioKeyNames() {
    static const std::vector<std::string> keys = {"W",   "A",  "S",     "D",     "E",      "F",
                                                  "R",   "H",  "Space", "Shift", "Escape", "Tab",
                                                  "F11", "Up", "Down",  "Left",  "Right"};
    return keys;
}

// Writes the condition back in the form of the file, calling itself for nested ones, for example
// {"not":{"near":"Vase 1","within":1.5}}.
std::string Describe(const Condition& c) {
    const auto name = [&] {
        for (const ConditionSpec& s : Conditions()) {
            if (s.kind == c.kind) return std::string(s.name);
        }
        return std::string("?");
    }();
    std::ostringstream out;
    out << "{\"" << name << "\":";
    switch (c.kind) {
        case Condition::Kind::Time:
            out << (c.flag ? "\"running\"" : "\"stopped\"");
            break;
        case Condition::Kind::Chased:
        case Condition::Kind::Hiding:
            out << (c.flag ? "true" : "false");
            break;
        case Condition::Kind::Level:
            // The reader let only whole numbers through, so nothing is lost, and a large value is
            // not printed in the exponent form a stream uses for doubles.
            out << static_cast<long>(c.number);
            break;
        case Condition::Kind::Near:
            out << Quoted(c.text) << ",\"within\":" << c.number;
            break;
        case Condition::Kind::Punished:
            out << Quoted(c.text) << ",\"times\":" << static_cast<long>(c.number);
            break;
        case Condition::Kind::Pref:
            out << Quoted(c.text) << ",\"is\":";
            // Prints the member that the reader filled. The stream rounds to six digits, so
            // 0.1234567 reads 0.123457; this touches the message, not the comparison.
            if (c.valueNumber) {
                out << *c.valueNumber;
            } else {
                out << Quoted(c.valueText);
            }
            break;
        case Condition::Kind::Not:
            out << Describe(c.children.front());
            break;
        case Condition::Kind::All:
        case Condition::Kind::Any: {
            out << "[";
            for (std::size_t i = 0; i < c.children.size(); ++i) {
                out << (i > 0 ? "," : "") << Describe(c.children[i]);
            }
            out << "]";
            break;
        }
        default:
            out << Quoted(c.text);
            break;
    }
    out << "}";
    return out.str();
}

// Broken JSON and wrong content are caught apart, because a parse error has a position in the text
// and a Bad has a step. On an error `scenario` still holds its defaults, which look like a usable
// scenario without steps, so a caller tests `error` first.
ScenarioRead ParseScenario(const std::string& text) {
    ScenarioRead read;
    Json json;
    try {
        json = Json::parse(text);
    } catch (const Json::parse_error& e) {
        read.error = std::string("not valid JSON: ") + e.what();
        return read;
    }
    try {
        read.scenario = ReadScenario(json);
        // Records that the field is there, not what it says: a file that asks for 1280 by 720
        // could not otherwise be told from one that leaves the size open.
        read.windowGiven = json.contains("window");
    } catch (const Bad& bad) {
        read.error = bad.where + ": " + bad.what;
    } catch (const Json::exception& e) {
        // Catches what the library itself throws while the content is read, such as at() on a
        // missing field, so that this too ends as an error text.
        read.error = std::string("malformed: ") + e.what();
    }
    return read;
}

// Puts the path before whatever ParseScenario reports, as in "a.json: step 2 (key): missing field
// 'key'".
ScenarioRead LoadScenario(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        ScenarioRead missing;
        missing.error = "cannot read the scenario file '" + path + "'";
        return missing;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which the parser then reports as invalid JSON.
    text << in.rdbuf();
    ScenarioRead read = ParseScenario(text.str());
    if (!read.error.empty()) read.error = path + ": " + read.error;
    return read;
}

}  // namespace app
