/*
 * Turns the JSON text of a configuration template into conditions and parameters, and works out
 * which values a given device receives. Loading reads the conditions first, since parameter values
 * refer to them by name, and runs each expression once to find syntax errors. Evaluation runs the
 * expressions again for the device's platform and lets the first true condition in list order
 * choose a parameter's value. A failed load hands back an empty template together with the error.
 */
#include "platform/sdk/firebase/RemoteTemplate.h"

#include <cctype>
#include <utility>

#include "platform/sdk/sim/JsonRead.h"

namespace engine::sdk::firebase {

using json_read::JsonProblem;
using json_read::ObjectReader;
using nlohmann::json;

namespace {

// A small recursive-descent reader of condition expressions. Parsing and evaluating are one
// walk; `check` runs it once at load time against an empty os to find syntax errors.
class Expression {
public:
    // `text` is held by reference and has to outlive the object. Position and depth are not reset,
    // so one object serves one Evaluate() call.
    Expression(const std::string& text, std::string os) : text_(text), os_(std::move(os)) {}

    // True/false, or an error text in `error`.
    bool Evaluate(std::string& error) {
        // `error` is written only on failure, so it has to be empty on entry. A broken expression
        // and a false one both return false; only `error` tells them apart.
        try {
            const bool value = Or();
            Skip();
            // Or() stops at the first thing it cannot join, so leftovers such as the ")" in "true
            // )" are caught here.
            if (pos_ != text_.size()) Fail("unexpected text '" + text_.substr(pos_) + "'");
            return value;
        } catch (const std::string& e) {
            error = e;
            return false;
        }
    }

private:
    [[noreturn]] void Fail(const std::string& why) { throw why; }
    void Skip() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }
    bool Take(const std::string& token) {
        Skip();
        if (text_.compare(pos_, token.size(), token) == 0) {
            pos_ += token.size();
            return true;
        }
        return false;
    }
    bool Or() {
        // The right side is called before `value` is looked at. The other way round, `||` would
        // skip parsing it once `value` is true, and "true || false" would end with unread text.
        // And() keeps the same order for the same reason.
        bool value = And();
        while (Take("||")) value = And() || value;
        return value;
    }
    bool And() {
        bool value = Unary();
        while (Take("&&")) value = Unary() && value;
        return value;
    }
    // Each "!" and "(" goes one level deeper; a limit keeps a damaged template from using up
    // the stack.
    bool Unary() {
        // A plain term is already one level, so 63 "!" before "true" pass and 64 fail. An error
        // thrown from below leaves depth_ raised, which does not matter because the walk ends
        // there.
        if (++depth_ > kDeepest) Fail("the condition nests deeper than 64 levels");
        const bool value = Term();
        --depth_;
        return value;
    }
    bool Term() {
        if (Take("!")) return !Unary();
        if (Take("(")) {
            const bool value = Or();
            if (!Take(")")) Fail("missing ')'");
            return value;
        }
        if (Take("true")) return true;
        if (Take("false")) return false;
        if (Take("device.os")) {
            bool equal;
            if (Take("==")) {
                equal = true;
            } else if (Take("!=")) {
                equal = false;
            } else {
                Fail("expected == or != after device.os");
            }
            const std::string literal = Literal();
            // For "!=", `equal` is false: os "android" against 'ios' compares false == false and
            // gives true.
            return (literal == os_) == equal;
        }
        Skip();
        Fail(pos_ < text_.size() ? "unsupported condition '" + text_.substr(pos_) + "'"
                                 : "the expression ends too early");
    }
    std::string Literal() {
        Skip();
        if (pos_ >= text_.size() || (text_[pos_] != '\'' && text_[pos_] != '"')) {
            Fail("expected a quoted text");
        }
        const char quote = text_[pos_++];
        // There are no escapes: the text runs to the next quote of the opening kind, so the other
        // kind may appear inside it.
        const auto end = text_.find(quote, pos_);
        if (end == std::string::npos) Fail("unterminated text");
        std::string literal = text_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return literal;
    }

    static constexpr int kDeepest = 64;

    const std::string& text_;
    std::string os_;
    std::size_t pos_ = 0;
    int depth_ = 0;
};

// Accepts exactly one of a text value and a true useInAppDefault, and returns nullopt for the
// latter. A useInAppDefault of false beside a value passes.
std::optional<std::string> ReadValue(const json& j, const std::string& place) {
    ObjectReader r(j, place);
    std::optional<std::string> value;
    if (const json* v = r.Find("value")) {
        if (!v->is_string()) throw JsonProblem{r.PlaceOf("value"), "expected a text value"};
        value = v->get<std::string>();
    }
    bool inAppDefault = false;
    r.Bool("useInAppDefault", inAppDefault);
    if (value && inAppDefault) {
        throw JsonProblem{place, "has both a value and useInAppDefault"};
    }
    if (!value && !inAppDefault) throw JsonProblem{place, "needs a value or useInAppDefault"};
    r.Finish();
    return value;
}

void ReadParameters(const json& j, const std::string& place, RemoteTemplate& out) {
    ObjectReader byKey(j, place);
    for (const auto& [key, p] : j.items()) {
        byKey.Find(key);
        const std::string at = byKey.PlaceOf(key);
        // `out` collects the top-level parameters and those of each group, so a key repeated
        // across them is refused too.
        if (out.parameters.count(key) != 0) throw JsonProblem{at, "the key is defined twice"};
        ObjectReader r(p, at);
        RemoteParameter param;
        if (const json* d = r.Find("defaultValue"))
            param.defaultValue = ReadValue(*d, r.PlaceOf("defaultValue"));
        if (const json* c = r.Find("conditionalValues")) {
            ObjectReader byName(*c, r.PlaceOf("conditionalValues"));
            for (const auto& [name, value] : c->items()) {
                byName.Find(name);
                bool known = false;
                // Needs out.conditions filled already. A misspelt name would otherwise match no
                // condition during evaluation, and its value would go unused without notice.
                for (const RemoteCondition& cond : out.conditions)
                    known = known || cond.name == name;
                if (!known) throw JsonProblem{byName.PlaceOf(name), "no condition of that name"};
                param.conditionalValues[name] = ReadValue(value, byName.PlaceOf(name));
            }
        }
        // The type only guides the console's editor; reads convert the text either way.
        int valueType = 0;
        r.Choice("valueType", valueType,
                 {{"STRING", 1},
                  {"BOOLEAN", 2},
                  {"NUMBER", 3},
                  {"JSON", 4},
                  {"PARAMETER_VALUE_TYPE_UNSPECIFIED", 0}});
        r.Find("description");
        r.Finish();
        out.parameters[key] = std::move(param);
    }
}

}  // namespace

RemoteTemplateLoad ParseRemoteTemplate(const std::string& text, const std::string& fileName) {
    RemoteTemplateLoad result;
    result.error = json_read::ReadDocument(text, fileName, [&](const json& root) {
        ObjectReader r(root, "");
        if (const json* list = r.Find("conditions")) {
            if (!list->is_array()) throw JsonProblem{"/conditions", "expected a list"};
            for (std::size_t i = 0; i < list->size(); ++i) {
                const std::string at = "/conditions/" + std::to_string(i);
                ObjectReader c((*list)[i], at);
                RemoteCondition cond;
                c.Text("name", cond.name);
                c.Text("expression", cond.expression);
                c.Find("tagColor");
                c.Finish();
                if (cond.name.empty()) throw JsonProblem{at + "/name", "a condition needs a name"};
                // Values pick their condition by name: a second one of the same name could
                // never be told apart from the first.
                for (const RemoteCondition& earlier : result.value.conditions) {
                    if (earlier.name == cond.name)
                        throw JsonProblem{at + "/name", "repeats an earlier condition's name"};
                }
                std::string why;
                // Both sides of each operator are parsed whatever they evaluate to, so the os
                // given here does not affect which syntax errors are found.
                Expression(cond.expression, "").Evaluate(why);
                if (!why.empty()) throw JsonProblem{at + "/expression", why};
                result.value.conditions.push_back(std::move(cond));
            }
        }
        if (const json* p = r.Find("parameters")) ReadParameters(*p, "/parameters", result.value);
        if (const json* groups = r.Find("parameterGroups")) {
            ObjectReader byName(*groups, "/parameterGroups");
            for (const auto& [name, group] : groups->items()) {
                byName.Find(name);
                ObjectReader g(group, byName.PlaceOf(name));
                if (const json* p = g.Find("parameters")) {
                    ReadParameters(*p, g.PlaceOf("parameters"), result.value);
                }
                g.Find("description");
                g.Finish();
            }
        }
        r.Find("version");
        r.Find("etag");
        r.Finish();
    });
    // The callback fills result.value as it goes, so a problem halfway leaves some conditions or
    // parameters behind; they are dropped here.
    if (!result.error.empty()) result.value = RemoteTemplate{};
    return result;
}

RemoteTemplateLoad LoadRemoteTemplate(const std::string& path) {
    std::string text;
    std::string error;
    if (!json_read::ReadFile(path, text, error)) return {RemoteTemplate{}, path + ": " + error};
    return ParseRemoteTemplate(text, path);
}

std::map<std::string, std::string> EvaluateTemplate(const RemoteTemplate& remote,
                                                    DevicePlatform platform) {
    std::map<std::string, bool> truth;
    for (const RemoteCondition& c : remote.conditions) {
        std::string unused;
        // An expression that fails here counts as false; those from ParseRemoteTemplate() have
        // already passed the syntax check.
        truth[c.name] = Expression(c.expression, DeviceOs(platform)).Evaluate(unused);
    }
    std::map<std::string, std::string> values;
    for (const auto& [key, param] : remote.parameters) {
        std::optional<std::string> chosen = param.defaultValue;
        // Walks the conditions, not the parameter's own map, because the map is sorted by name and
        // would lose the priority order.
        for (const RemoteCondition& c : remote.conditions) {
            const auto it = param.conditionalValues.find(c.name);
            if (it != param.conditionalValues.end() && truth[c.name]) {
                // This may be nullopt and still overrides the default: with a default of "true"
                // and useInAppDefault under a true condition, the key is left out of the result
                // and the app's own default applies.
                chosen = it->second;
                break;
            }
        }
        if (chosen) values[key] = *chosen;
    }
    return values;
}

}  // namespace engine::sdk::firebase
