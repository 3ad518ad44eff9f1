/*
 * Opens the menu's links with a haptic, and ties the more-games button to whether its address is
 * empty.
 */
#include "boot/MainMenuLinks.h"

#include "boot/PolicyPage.h"
#include "config/GlobalConstant.h"
#include "platform/app/Application.h"
#include "platform/app/Haptics.h"
#include "platform/core/SceneObject.h"

void MainMenuLinks::PrivacyPolicy() {
    OpenPrivacyPolicyPage();
    engine::Haptics::Play(engine::HapticType::MediumImpact);
}

void MainMenuLinks::MoreGames() {
    // Leaves before the haptic, so a press without an address gives no feedback at all.
    if (GlobalConstant::MoreGamesLink.empty()) return;
    engine::Haptics::Play(engine::HapticType::MediumImpact);
    engine::Application::OpenURL(GlobalConstant::MoreGamesLink);
}

void MainMenuLinks::OnEnable() {
    if (moreGamesButton) moreGamesButton->SetActive(!GlobalConstant::MoreGamesLink.empty());
}
