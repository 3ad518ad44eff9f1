#pragma once
// The ad settings the game ships with (assets/ads.json): those that the remote
// configuration does not carry. The MAX SDK key is a secret of the publisher's account: it is
// read here and handed to the ad objects, and no message ever contains it.

#include <optional>
#include <string>

namespace content {

struct AdSettings {
    std::string maxSdkKey;  // 86 letters, digits, "-" or "_"
};

struct AdSettingsLoad {
    std::optional<AdSettings> settings;
    std::string error;  // "FILE: problem" when the settings could not be used
};

AdSettingsLoad LoadAdSettings(const std::string& path);
AdSettingsLoad ParseAdSettings(const std::string& text, const std::string& source);

}  // namespace content
