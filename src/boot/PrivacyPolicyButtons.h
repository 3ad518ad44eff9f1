#pragma once
// The buttons of the privacy-policy canvas: Accept, and the link to the policy page.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class InternetCheck;

class PrivacyPolicyButtons : public engine::Behaviour {
public:
    engine::Ref<InternetCheck> internetCheck;

    // Starts the internet watch and schedules the first game scene. Only the first press
    // counts: later presses before the scene changes would start a second watch and a second
    // load of the same scene.
    void Accept();
    // Opens the stored policy address, or the built-in one when the stored text is empty.
    // Only http and https addresses are opened.
    void PrivacyPolicyLink();

    // Real seconds from Accept to the load: into the tutorial on a first play, else the menu.
    static constexpr float kTutorialDelay = 3.5f;
    static constexpr float kMenuDelay = 4.5f;

private:
    bool accepted_ = false;
};
