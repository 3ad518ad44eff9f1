#pragma once
// The small mark in the middle of the view, where the hand aims. It stays small and pale
// while nothing there can be used, and grows in the cat's colour while a context button is
// offered for what it covers.

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/ui/Graphic.h"

class Crosshair : public engine::Behaviour {
public:
    engine::Ref<engine::Image> dot;   // author-set, a round image at the screen's centre
    engine::Ref<engine::Image> ring;  // author-set, a darker disc behind the dot (may be absent)
    engine::Color idleColour{1.0f, 1.0f, 1.0f, 0.7f};
    engine::Color readyColour{0.96f, 0.55f, 0.16f, 1.0f};
    float idleSize = 12.0f;   // canvas units
    float readySize = 22.0f;  // canvas units

    // After the hand's frame tick has decided the buttons.
    void LateUpdate() override;

    bool ready() const { return ready_; }

private:
    bool ready_ = false;
};
