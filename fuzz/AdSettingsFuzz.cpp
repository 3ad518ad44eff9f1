// The shipped service settings (ads.json) read from any text. A good file gives keys of the
// right shape and no error; any other gives one "ads.json: ..." message that never repeats a
// key from the file, not even a near-miss of one: only fixed texts and a setting's name.

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzCheck.h"
#include "content/AdSettings.h"

namespace {

bool Shaped(const std::string& key, std::size_t length, bool dashes) {
    if (key.size() != length) return false;
    for (const char c : key) {
        const bool ok =
            std::isalnum(static_cast<unsigned char>(c)) != 0 || (dashes && (c == '-' || c == '_'));
        if (!ok) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const content::AdSettingsLoad load = content::ParseAdSettings(text, "ads.json");
    if (load.settings) {
        FUZZ_CHECK(load.error.empty(), load.error);
        FUZZ_CHECK(Shaped(load.settings->maxSdkKey, 86, true));
        const std::string& secret = load.settings->gameAnalyticsSecretKey;
        FUZZ_CHECK(secret.empty() || Shaped(secret, 40, false));
        return 0;
    }
    // One of the fixed messages, which can hold no key; an unknown setting shows its name.
    static const std::set<std::string> kMessages = {
        "ads.json: not a JSON object",
        "ads.json: maxSdkKey is missing",
        "ads.json: maxSdkKey must be 86 letters, digits, '-' or '_'",
        "ads.json: gameAnalyticsSecretKey must be 40 letters and digits",
    };
    const std::string unknown = "ads.json: unknown setting \"";
    if (kMessages.count(load.error) == 0) {
        FUZZ_CHECK(fuzzing::StartsWith(load.error, unknown), load.error);
        const auto root = nlohmann::json::parse(text, nullptr, false);
        FUZZ_CHECK(root.is_object(), load.error);
        const std::string name =
            load.error.substr(unknown.size(), load.error.size() - unknown.size() - 1);
        FUZZ_CHECK(root.contains(name) && name != "maxSdkKey" && name != "gameAnalyticsSecretKey",
                   load.error);
    }
    return 0;
}
