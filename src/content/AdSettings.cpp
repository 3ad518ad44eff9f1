/*
 * Reads the shipped service settings and checks them before handing them out. Loading passes the
 * file's text to parsing, and the result holds either complete settings or an error that starts
 * with the source name, never both.
 */
#include "content/AdSettings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "platform/core/DataFile.h"

namespace content {

namespace {

// The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
bool KeyShaped(const std::string& key) {
    return key.size() == 86 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '_';
           });
}

bool SecretShaped(const std::string& key) {
    return key.size() == 40 && std::all_of(key.begin(), key.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) != 0;
           });
}

}  // namespace

AdSettingsLoad ParseAdSettings(const std::string& text, const std::string& source) {
    using nlohmann::json;
    // With exceptions turned off here, malformed text gives a discarded value, which the next test
    // turns into an error.
    const json root = json::parse(text, nullptr, false);
    if (root.is_discarded() || !root.is_object())
        return {std::nullopt, source + ": not a JSON object"};
    for (const auto& [name, value] : root.items()) {
        // Unknown names are refused so that a misspelt optional key is reported instead of passing
        // as not given.
        if (name != "comment" && name != "maxSdkKey" && name != "gameAnalyticsSecretKey") {
            return {std::nullopt, source + ": unknown setting \"" + name + "\""};
        }
    }
    const auto key = root.find("maxSdkKey");
    if (key == root.end()) return {std::nullopt, source + ": maxSdkKey is missing"};
    // The value is never repeated in the message: a near-miss of a key is still a secret.
    if (!key->is_string() || !KeyShaped(key->get<std::string>())) {
        return {std::nullopt, source + ": maxSdkKey must be 86 letters, digits, '-' or '_'"};
    }
    AdSettings settings{key->get<std::string>(), ""};
    // Absence is fine and leaves the secret empty, but a malformed one rejects the whole file,
    // even when maxSdkKey is valid.
    if (const auto secret = root.find("gameAnalyticsSecretKey"); secret != root.end()) {
        if (!secret->is_string() || !SecretShaped(secret->get<std::string>())) {
            return {std::nullopt,
                    source + ": gameAnalyticsSecretKey must be 40 letters and digits"};
        }
        settings.gameAnalyticsSecretKey = secret->get<std::string>();
    }
    return {settings, ""};
}

AdSettingsLoad LoadAdSettings(const std::string& path) {
    std::string text;
    std::string error;
    if (!engine::ReadDataFile(path, text, error)) return {std::nullopt, path + ": " + error};
    return ParseAdSettings(text, path);
}

}  // namespace content
