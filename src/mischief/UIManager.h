#pragma once
// Shows and hides the punishment panel that a catch puts on screen.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {
class SceneObject;
}

class UIManager : public engine::Behaviour {
public:
    static inline engine::Ref<UIManager> instance;     // the latest created wins
    engine::Ref<engine::SceneObject> punishmentPanel;  // author-set

    void Awake() override;

    void ShowPunishmentPanel();
    void HidePunishmentPanel();

private:
    void SetPanel(bool shown);
};
