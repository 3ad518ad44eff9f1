#pragma once
// Opening the privacy-policy page from the policy screen and the menus: the address stored
// from the remote configuration, or the built-in one when the stored text is empty. The
// application opens http and https addresses only and refuses anything else with a warning.

#include <string>

#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "settings/PrefKeys.h"

inline void OpenPrivacyPolicyPage() {
    std::string address = GlobalConstant::PrivacyPolicyLink();
    if (address.empty()) address = PrefKeys::kBuiltInPrivacyPolicyAddress;
    engine::Application::OpenURL(address);
}
