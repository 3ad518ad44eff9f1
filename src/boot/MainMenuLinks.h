#pragma once
// The menu's two links: the privacy policy and the studio's other games. Only http and https
// addresses are opened.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class SceneObject;
}

class MainMenuLinks : public engine::Behaviour {
public:
    // The more-games button: shown only while the game's settings hold a more-games address,
    // so the menu never offers a link that leads nowhere.
    engine::Ref<engine::SceneObject> moreGamesButton;

    void PrivacyPolicy();
    void MoreGames();

    void OnEnable() override;
};
