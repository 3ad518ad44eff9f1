#pragma once
// A breakable thrown in story play: on reaching a floor it shatters with the story manager's
// effect, sound and broken pieces, and Granny is sent to see what broke.

#include "platform/core/Component.h"

class StoryBreakable : public engine::Behaviour {
public:
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Breaks the object at once (its removal takes effect at the end of the frame).
    void DestroyObj();
};
