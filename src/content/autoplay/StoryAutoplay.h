#pragma once
// The story run played by the scripted player: PLAY pressed in the menu, the opening chain
// skipped once its skip button shows (or waited out), then the three errands of the board in
// their order (pick the toddler up and put him to bed, take the milk from the kitchen, feed
// the baby), each within its own time limit, and the completion panel. Shut doors on the way
// are opened with the door button. It shares the walking and door steps of the mischief run.

#include "content/autoplay/MischiefAutoplay.h"

namespace content::autoplay {

class StoryAutoplay : public MischiefAutoplay {
public:
    static constexpr float kErrandSeconds = 90.0f;  // game seconds allowed for each errand

    // Caught: instead of the errands, the cat breaks things and waits where Granny comes, until
    // her third capture of it ends the level and the next level begins with fresh counters.
    bool caught = false;

    void Start() override;

private:
    engine::Routine RunStory();
    engine::Routine RunCaught();
    engine::Routine PassMenuAndOpening();
    engine::Routine CarryToddlerToBed();
    engine::Routine TakeMilk();
    engine::Routine FeedBaby();
    // Stands a little off the named trigger, looks at it and presses `button` once the hand
    // offers it, from several sides if need be; `ok()` when `done` holds.
    engine::Routine PressAtTrigger(std::string trigger, engine::Ref<engine::SceneObject> button,
                                   std::function<bool()> done);
    // The same at a point: stands `standOff` metres off it on the floor and looks at it
    // (or at `lookHeight` above its base when that is positive).
    engine::Routine PressAtPoint(engine::Vector3 centre, float lookHeight, float standOff,
                                 engine::Ref<engine::SceneObject> button,
                                 std::function<bool()> done);
};

}  // namespace content::autoplay
