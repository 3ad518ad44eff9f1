/*
 * Reads a config value's text as a boolean, a double or a whole number. Each public method tries
 * the value's own text, then the default text, then falls back to false or zero. The helpers
 * return an empty optional for unreadable text, which keeps a real 0 or false from being taken for
 * a failure and replaced by the default.
 */
#include "platform/sdk/firebase/RemoteConfig.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <set>

namespace engine::sdk::firebase {

namespace {

std::string Trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
    return text.substr(begin, end - begin);
}

bool ParseDouble(const std::string& text, double& out) {
    // from_chars does not skip leading spaces, so they are removed first. It also ignores the
    // locale: the decimal separator is always a point.
    const std::string t = Trimmed(text);
    if (t.empty()) return false;
    const char* begin = t.data();
    if (*begin == '+') ++begin;  // the usual number readers accept a leading plus
    const char* end = t.data() + t.size();
    double value = 0.0;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // Refuses trailing text such as "12abc", and "inf" or "nan", which from_chars itself accepts.
    // On failure `out` is left unchanged.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// The text as a boolean word; nothing when it is not one.
std::optional<bool> BooleanWord(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> kTrue = {"1", "true", "t", "yes", "y", "on"};
    static const std::set<std::string> kFalse = {"0", "false", "f", "no", "n", "off", ""};
    // Case is ignored but spaces are not trimmed. A number such as "2" is in neither set, so the
    // caller turns to the default.
    if (kTrue.count(lower) != 0) return true;
    if (kFalse.count(lower) != 0) return false;
    return std::nullopt;
}

// The text as a number; nothing when it is not one.
std::optional<double> NumberOf(const std::string& text) {
    double value = 0.0;
    if (!ParseDouble(text, value)) return std::nullopt;
    return value;
}

// A whole-number text as is, a decimal text truncated toward zero; nothing otherwise.
std::optional<std::int64_t> WholeNumberOf(const std::string& text) {
    const std::string t = Trimmed(text);
    std::int64_t whole = 0;
    const char* begin = t.data() + (!t.empty() && t[0] == '+' ? 1 : 0);
    // Tried before the double so that large values stay exact: 9007199254740993 would be rounded
    // as a double.
    const auto [ptr, ec] = std::from_chars(begin, t.data() + t.size(), whole);
    if (!t.empty() && ec == std::errc() && ptr == t.data() + t.size()) return whole;
    double value = 0.0;
    // "12.7" stops the integer reader at the point and ends up here, giving 12; "-3.9" gives -3.
    // The bound lies just under the 64-bit maximum of about 9.223e18, which keeps the cast
    // defined.
    if (!ParseDouble(t, value) || std::fabs(value) >= 9.2e18) return std::nullopt;
    return static_cast<std::int64_t>(std::trunc(value));
}

}  // namespace

bool ConfigValue::BooleanValue() const {
    if (const auto word = BooleanWord(text_)) return *word;
    if (defaultText_) return BooleanWord(*defaultText_).value_or(false);
    return false;
}

double ConfigValue::DoubleValue() const {
    if (const auto value = NumberOf(text_)) return *value;
    if (defaultText_) return NumberOf(*defaultText_).value_or(0.0);
    return 0.0;
}

std::int64_t ConfigValue::LongValue() const {
    if (const auto whole = WholeNumberOf(text_)) return *whole;
    if (defaultText_) return WholeNumberOf(*defaultText_).value_or(0);
    return 0;
}

}  // namespace engine::sdk::firebase
