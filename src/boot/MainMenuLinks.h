#pragma once
// The menu's two links: the privacy policy and the studio's other games. Only http and https
// addresses are opened.

#include "platform/core/Component.h"

class MainMenuLinks : public engine::Behaviour {
public:
    void PrivacyPolicy();
    void MoreGames();
};
