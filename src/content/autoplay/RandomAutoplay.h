#pragma once
// A player that presses at random, for long unattended runs: it walks and sprints about,
// heads for things it could break, tear, open or hide in, drags the view, taps to throw,
// jumps, presses the E, F, R and H keys and taps whatever control the screen shows (menus,
// pause and restart, panels, the hand's buttons). A full-screen ad is closed as soon as its
// close button shows. It never stops by itself; the run's length is the caller's business.
//
// Its limits count unscaled time, so that a pause panel or a completion panel (time scale 0)
// cannot hold it: the next press may well be the one that closes the panel.
//
// The draws come from `seed` alone, so a run on the manual clock with the same seed repeats.

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "content/autoplay/Autoplayer.h"

namespace engine {
class Selectable;
}

namespace content::autoplay {

class RandomAutoplay : public Autoplayer {
public:
    std::uint64_t seed = 1;
    // Controls pressed first, in this order, whenever one of them can be pressed (by object
    // name): they steer the player into one mode from the main menu.
    std::vector<std::string> favoured;
    std::function<void(const std::string&)> report;

    // Controls tapped so far.
    int presses() const { return presses_; }

    void Start() override;
    void OnDisable() override;

protected:
    float Now() const override;

private:
    engine::Routine Play();
    engine::Routine PressControl(engine::SceneObject& control, engine::Vector2 centre);
    engine::Routine PressAnyControl();
    engine::Routine Wander();
    engine::Routine HeadForSomething();
    engine::Routine LookAround();
    engine::Routine CloseAd();

    // Controls that a tap would reach now (shown, interactable, on top at their centre).
    std::vector<std::pair<engine::SceneObject*, engine::Vector2>> PressableControls() const;
    bool AdCovers() const;
    float Uniform(float lo, float hi);
    int Below(int n);
    void Hold(engine::Key key, bool down);

    std::mt19937_64 rng_;
    std::vector<engine::Key> held_;  // keys other than the walk key, held by Wander
    int presses_ = 0;
};

}  // namespace content::autoplay
