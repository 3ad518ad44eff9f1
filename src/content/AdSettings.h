#pragma once
// The service settings the game ships with (assets/ads.json): those that the remote
// configuration does not carry. The MAX SDK key and the GameAnalytics secret key are secrets
// of the publisher's accounts: they are read here and handed to the objects that use them,
// and no message ever contains them.

#include <optional>
#include <string>

namespace content {

struct AdSettings {
    std::string maxSdkKey;               // 86 letters, digits, "-" or "_"
    std::string gameAnalyticsSecretKey;  // 40 letters and digits; empty when not given
};

struct AdSettingsLoad {
    std::optional<AdSettings> settings;
    std::string error;  // "FILE: problem" when the settings could not be used
};

AdSettingsLoad LoadAdSettings(const std::string& path);
AdSettingsLoad ParseAdSettings(const std::string& text, const std::string& source);

}  // namespace content
