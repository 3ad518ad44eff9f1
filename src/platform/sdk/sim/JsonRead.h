#pragma once
// Strict reading of the services' data files (private to the stand-ins). A problem is
// reported as a JsonProblem naming the place (a JSON pointer such as /admob/units/0) and
// stays inside the loaders, which turn it into one message.

#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>

namespace engine::sdk::json_read {

struct JsonProblem {
    std::string place;
    std::string problem;
};

// A value as a message shows it after "got": scalars as written (cut short when long),
// lists and objects by their kind only, since they can be any size and deeply nested.
std::string Shown(const nlohmann::json& value);
// Reads the text as JSON; a syntax error becomes "line L, column C: ..." in `error`.
bool Parse(const std::string& text, nlohmann::json& out, std::string& error);
// Reads a whole file of at most a few MB; false with `error` set when it cannot be read.
bool ReadFile(const std::string& path, std::string& text, std::string& error);
// Parses `text` and hands the root to `read`, which throws JsonProblem at the first problem.
// Returns the message "FILE: line L, column C: ..." or "FILE: at PLACE: ...", empty when good.
std::string ReadDocument(const std::string& text, const std::string& fileName,
                         const std::function<void(const nlohmann::json&)>& read);

class ObjectReader {
public:
    ObjectReader(const nlohmann::json& object, std::string place);

    const std::string& place() const { return place_; }
    std::string PlaceOf(const std::string& key) const { return place_ + "/" + key; }
    // The member, or null when it is absent. Marks the key as known.
    const nlohmann::json* Find(const std::string& key);
    void Number(const std::string& key, double& out, double min, double max);
    void Integer(const std::string& key, long long& out, long long min, long long max);
    void Int(const std::string& key, int& out, int min, int max);
    void Text(const std::string& key, std::string& out);
    void Bool(const std::string& key, bool& out);
    template <class E>
    void Choice(const std::string& key, E& out,
                std::initializer_list<std::pair<const char*, E>> choices) {
        const nlohmann::json* v = Find(key);
        if (v == nullptr) return;
        std::string names;
        if (v->is_string()) {
            for (const auto& [name, value] : choices) {
                if (v->get<std::string>() == name) {
                    out = value;
                    return;
                }
            }
        }
        for (const auto& [name, value] : choices)
            names += std::string(names.empty() ? "" : ", ") + name;
        throw JsonProblem{PlaceOf(key), "expected one of " + names + " (got " + Shown(*v) + ")"};
    }
    // Every member must have been read: an unknown key is most likely a typing mistake.
    void Finish() const;

private:
    const nlohmann::json& object_;
    std::string place_;
    std::set<std::string> known_;
};

}  // namespace engine::sdk::json_read
