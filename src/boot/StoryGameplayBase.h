#pragma once
// What the main menu needs of the story-mode gameplay manager. The story manager lives in a
// folder that builds on this one and derives from this class, so the menu can switch it on
// without knowing the story code.

#include "platform/core/Component.h"

class StoryGameplayBase : public engine::Behaviour {
public:
    // Called right after the menu has activated the manager's object; the activation itself
    // is what starts story play.
    virtual void ActivateStoryGameplay() = 0;
    // Shows (true) or hides (false) the gameplay-music object.
    virtual void BGMOff(bool on) = 0;
};
