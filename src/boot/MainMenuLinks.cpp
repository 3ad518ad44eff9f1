#include "boot/MainMenuLinks.h"

#include "boot/PolicyPage.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/app/Haptics.h"

void MainMenuLinks::PrivacyPolicy() {
    OpenPrivacyPolicyPage();
    engine::Haptics::Play(engine::HapticType::MediumImpact);
}

void MainMenuLinks::MoreGames() {
    engine::Haptics::Play(engine::HapticType::MediumImpact);
    // Empty until a page is configured: the application refuses it with a warning.
    engine::Application::OpenURL(GlobalConstant::MoreGamesLink);
}
