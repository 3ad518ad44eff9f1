/*
 * Reads JSON settings and turns whatever is wrong with them into one message for a person.
 * ReadDocument parses the text and passes the root to a callback, which wraps objects in
 * ObjectReader and pulls out the settings by key. A missing key leaves the caller's value as it
 * was, while a bad value throws JsonProblem, which ReadDocument turns into text with the file name
 * and place. Finish belongs after the last read of an object, because it treats each key not asked
 * for by then as unknown.
 */
#include "platform/sdk/sim/JsonRead.h"

#include <cmath>
#include <sstream>

#include "platform/core/DataFile.h"

namespace engine::sdk::json_read {

namespace {

// "[json.exception.out_of_range.406] number overflow ..." -> "number overflow ...".
std::string WithoutLibraryPrefix(const std::string& what) {
    // Text without the library's bracketed prefix is returned unchanged.
    const auto close = what.find("] ");
    return what.rfind("[json.exception.", 0) == 0 && close != std::string::npos
               ? what.substr(close + 2)
               : what;
}

}  // namespace

std::string Shown(const nlohmann::json& value) {
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    constexpr std::size_t kLongest = 40;
    std::string text = value.dump();
    if (text.size() > kLongest) {
        // If byte 40 is the second byte of a character that starts at byte 39, the cut moves back
        // to 39 and the whole character is dropped.
        std::size_t cut = kLongest;
        // Cut before a whole character, not inside one of UTF-8's continuation bytes.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return text;
}

bool Parse(const std::string& text, nlohmann::json& out, std::string& error) {
    try {
        // When parsing throws, the assignment does not happen and out keeps its old value.
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t line = 1;
        std::size_t column = 1;
        const std::size_t end = std::min<std::size_t>(e.byte == 0 ? 0 : e.byte - 1, text.size());
        for (std::size_t i = 0; i < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // The library's text repeats the position; keep only what went wrong.
        std::string what = e.what();
        if (const auto at = what.find(": syntax error"); at != std::string::npos) {
            what = what.substr(at + 2);
        }
        error = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {
        // Well-formed but unreadable, such as a number beyond the range of a double
        // ("1e400"): the library throws these without a position.
        error = WithoutLibraryPrefix(e.what());
        return false;
    }
}

bool ReadFile(const std::string& path, std::string& text, std::string& error) {
    return ReadDataFile(path, text, error);
}

// Returns an empty string on success. Only JsonProblem is caught here; other exceptions from the
// callback reach the caller.
std::string ReadDocument(const std::string& text, const std::string& fileName,
                         const std::function<void(const nlohmann::json&)>& read) {
    nlohmann::json root;
    std::string error;
    if (!Parse(text, root, error)) return fileName + ": " + error;
    try {
        read(root);
    } catch (const JsonProblem& p) {
        return fileName + ": at " + p.place + ": " + p.problem;
    }
    return {};
}

ObjectReader::ObjectReader(const nlohmann::json& object, std::string place)
    : object_(object), place_(std::move(place)) {
    if (!object_.is_object()) {
        // The root has an empty place, so it is shown as a slash.
        throw JsonProblem{place_.empty() ? "/" : place_, "expected an object"};
    }
}

const nlohmann::json* ObjectReader::Find(const std::string& key) {
    // Noted even when the key is absent, since asking for a key is what makes it known to Finish.
    // A key present with the value null is returned as a value, so the typed readers refuse it
    // instead of keeping the default.
    known_.insert(key);
    const auto it = object_.find(key);
    return it == object_.end() ? nullptr : &*it;
}

void ObjectReader::Number(const std::string& key, double& out, double min, double max) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_number())
        throw JsonProblem{PlaceOf(key), "expected a number (got " + Shown(*v) + ")"};
    const double d = v->get<double>();
    // Both limits are allowed values. The finite check is needed because comparisons with NaN are
    // false and would let it through.
    if (!std::isfinite(d) || d < min || d > max) {
        std::ostringstream range;
        range << "expected a number from " << min << " to " << max << " (got " << Shown(*v) << ")";
        throw JsonProblem{PlaceOf(key), range.str()};
    }
    out = d;
}

void ObjectReader::Integer(const std::string& key, long long& out, long long min, long long max) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr) return;
    // The type check looks at how the number was written: 3 is accepted, but 3.0 is parsed as a
    // floating-point value and refused.
    if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
        throw JsonProblem{PlaceOf(key), "expected a whole number from " + std::to_string(min) +
                                            " to " + std::to_string(max) + " (got " + Shown(*v) +
                                            ")"};
    }
    out = v->get<long long>();
}

void ObjectReader::Int(const std::string& key, int& out, int min, int max) {
    // Starts from the current value, so an absent key writes the same number back. The limits are
    // ints, so the narrowing below loses nothing.
    long long wide = out;
    Integer(key, wide, min, max);
    out = static_cast<int>(wide);
}

void ObjectReader::Text(const std::string& key, std::string& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_string()) throw JsonProblem{PlaceOf(key), "expected a text (got " + Shown(*v) + ")"};
    out = v->get<std::string>();
}

void ObjectReader::Bool(const std::string& key, bool& out) {
    const nlohmann::json* v = Find(key);
    if (v == nullptr) return;
    if (!v->is_boolean()) {
        throw JsonProblem{PlaceOf(key), "expected true or false (got " + Shown(*v) + ")"};
    }
    out = v->get<bool>();
}

void ObjectReader::Finish() const {
    for (const auto& [key, value] : object_.items()) {
        // Stops at the first unknown key, which catches a misspelt setting that would otherwise
        // silently keep its default.
        if (known_.count(key) == 0) throw JsonProblem{PlaceOf(key), "unknown setting"};
    }
}

}  // namespace engine::sdk::json_read
