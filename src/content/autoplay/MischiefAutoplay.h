#pragma once
// The mischief run played by the scripted player: past the opening cutscenes, the objective
// panel closed, every door opened, then the six pranks of the board in its order (three
// vases, three cushions, three plates, the curtain, a hide while Granny chases, the coat),
// each within its own time limit, and the completion panel. Every break and tear sends
// Granny after the cat; outside the hide prank it runs round the ring of open rooms until
// she gives up (a catch would end the run, and only the first hide in a chase counts), and
// while she looks around afterwards it carries on undisturbed.
//
// It reports one line per step through `report` and a summary at the end; `result` is 0 when
// the board was completed, 1 when a step failed (the line says which).

#include <functional>
#include <string>
#include <vector>

#include "content/autoplay/Autoplayer.h"
#include "platform/core/Object.h"

class DoorHandler;
class HidingBox;

namespace content::autoplay {

class MischiefAutoplay : public Autoplayer {
public:
    static constexpr float kTaskSeconds = 90.0f;  // game seconds allowed for each prank
    static constexpr int kJumps = 4;              // jumps tried for one object
    std::function<void(const std::string&)> report;
    int result = -1;  // -1 while playing
    bool finished() const { return result >= 0; }

    void Start() override;

protected:
    engine::Routine Run();
    engine::Routine PassOpening();
    engine::Routine BreakVases();
    engine::Routine TearCushions();
    engine::Routine BreakPlates();
    engine::Routine TearCurtain();
    engine::Routine HideFromGranny();
    engine::Routine TearCoat();

    // Picks the named object up and throws it at the floor; `ok()` when it broke.
    engine::Routine BreakOne(std::string name);
    // Tears the named object; `ok()` when it was torn.
    engine::Routine TearOne(std::string name);
    // Goes to the named object and presses the button the hand offers for it (or, in the
    // air, its key `key`) until `done` holds: from the floor first, then from jumps.
    engine::Routine Act(std::string name, engine::SceneObject& button, engine::Key key,
                        std::function<bool()> done);
    // While Granny chases (outside the hide prank), keeps away from her.
    engine::Routine KeepAway();
    // Through the doorways on the way to `goal`: square in front of each, opening a shut door
    // with the door button, then straight through its middle.
    engine::Routine OpenDoorsOnTheWay(engine::Vector3 goal);
    // Opens every door of the house, nearest first.
    engine::Routine OpenAllDoors();

    // Around the free end of every open door leaf the path would cut through.
    void Reroute(std::vector<engine::Vector3>& corners) const override;
    void LearnDoorways();
    void Say(const std::string& line) const;
    void Finish(int code, const std::string& line);
    float Remaining() const;
    HidingBox* NearestBox() const;
    // Metres along the walkable path, or the largest float when there is none (or, unless
    // `throughShutDoors`, when it leads through a shut door).
    // With `avoid`, also when it passes that point too closely.
    float PathLength(engine::Vector3 from, engine::Vector3 to, bool throughShutDoors,
                     const engine::Vector3* avoid = nullptr) const;

    struct Doorway {
        engine::Ref<DoorHandler> door;
        engine::Vector3 centre{0.0f};  // the doorway's middle on the floor
        engine::Vector3 normal{0.0f};  // across the wall, flat
    };
    std::vector<Doorway> doorways_;
    std::vector<engine::Vector3> fleePoints_;  // walkable points all over the house
    float deadline_ = 0.0f;                    // game time at which the current prank fails
};

}  // namespace content::autoplay
