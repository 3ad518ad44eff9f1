#pragma once
// Publishes the cat's animation controller, which the hand ("Scratch") and the jump button
// ("Jump") drive.

#include "platform/core/Component.h"

namespace engine {
class Animator;
}

class PlayerManager : public engine::Behaviour {
public:
    static inline engine::Ref<PlayerManager> instance;  // the latest created wins
    engine::Ref<engine::Animator> anim;

    void Awake() override;
};
