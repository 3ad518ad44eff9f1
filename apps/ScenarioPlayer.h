#pragma once
// Plays a scenario's steps, one at a time, through a person's input only: fingers on the
// screen (taps, drags on the look area), keys. Before each frame it reads what a person
// would see (the shown controls and texts, the view, the board) and sends the next touch or
// key. Steering reads positions and the navigation mesh, as a person's eyes would; it never
// moves anything itself.
//
// Directions: a look step's positive yaw turns right, positive pitch looks up (degrees).
// Its clock is game time without the time scale (a paused game still counts), added up over
// restarts.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Scenario.h"
#include "platform/core/Math.h"
#include "platform/ui/EventSystem.h"

namespace engine {
class Engine;
class Input;
class Renderer;
class SceneObject;
class ScriptedInput;
}  // namespace engine

namespace app {

class AdScreen;

// What one start of the game gives the player.
struct GameInPlay {
    engine::Engine& engine;
    engine::Input& input;
    engine::ScriptedInput& devices;
    AdScreen* ads = nullptr;
    engine::Renderer* renderer = nullptr;
};

class ScenarioPlayer {
public:
    enum class Status { Running, Passed, Failed, Restart, Lost };

    ScenarioPlayer(Scenario scenario, std::string dataDir,
                   std::function<void(const std::string&)> print);
    ~ScenarioPlayer();
    ScenarioPlayer(const ScenarioPlayer&) = delete;
    ScenarioPlayer& operator=(const ScenarioPlayer&) = delete;

    // Each start of the game (the first, and after a restart step).
    void Attach(const GameInPlay& game);
    // Before the game's quit: what the run has seen so far is kept for the next start.
    void Detach();

    // Reads the game and sends this frame's touches and keys.
    Status Tick();

    // "step K (VERB): WHY" once a step failed.
    const std::string& failure() const { return failure_; }
    std::size_t stepCount() const { return scenario_.steps.size(); }
    const Scenario& scenario() const { return scenario_; }
    // Game seconds played, over every start.
    double Now() const;
    // Where a picture of that name goes: beside the data folder.
    std::string PicturePath(const std::string& file) const;
    // Draws the frame as it stands into `path`; empty when it was written, else why not.
    std::string TakePicture(const std::string& path, bool withInterface = true) const;

private:
    struct Result {
        bool held = false;
        std::string seen;  // what was seen instead, when it did not hold
    };
    enum class Progress { Running, Done, Failed };

    Progress Run(const Step& step);
    Result Check(const Condition& condition);
    // The pet's marker on the story's punishment bar stands at place `times`, as drawn.
    Result PunishedAt(const std::string& pet, int times) const;
    bool Fail(const std::string& why);

    // Fingers and keys.
    void TouchDown(int finger, engine::Vector2 point);
    void TouchMove(int finger, engine::Vector2 point);
    void TouchUp(int finger, engine::Vector2 point);
    void SetKey(const std::string& key, bool down);
    void ReleaseAll();
    // One frame's drag on the look area turning the view by about yaw and pitch degrees
    // (positive: right and down, as the view counts them).
    void Drag(float yaw, float pitch);
    // Lifts the look finger; false while that takes another frame.
    bool LiftLook();
    bool FreeLookPoint(engine::Vector2 preferred, engine::Vector2& out) const;

    // Eyes.
    struct Control {
        std::string label;
        engine::Vector2 centre{0.0f};
        std::string whyNot;  // empty when a tap would take
    };
    // The best control of that label: a pressable one, else the one that explains why not.
    std::optional<Control> FindControl(const std::string& label) const;
    std::string Covering(engine::Vector2 point, const engine::SceneObject* own) const;
    // The name of an opaque picture drawn over `point` after `own`, or empty.
    std::string DrawnOver(engine::Vector2 point, const engine::SceneObject& own) const;
    const std::vector<engine::UIDrawItem>& DrawList() const;

    Scenario scenario_;
    std::string dataDir_;
    std::function<void(const std::string&)> print_;
    std::optional<GameInPlay> game_;
    int logSink_ = -1;
    std::vector<std::string> logLines_;
    std::set<std::string> earlierEvents_;  // analytics events of earlier starts
    double earlierTime_ = 0.0;

    std::size_t index_ = 0;
    bool started_ = false;
    double stepStart_ = 0.0;
    int phase_ = 0;
    std::string waitingFor_;  // why the running step has not finished yet
    std::string blocked_;     // why the last drag could not start
    std::string failure_;
    bool restartAsked_ = false;

    // Per-step state.
    engine::Vector2 tapPoint_{0.0f};
    float aimYaw_ = 0.0f;
    float aimPitch_ = 0.0f;
    int steady_ = 0;
    std::vector<engine::Vector3> path_;
    std::size_t corner_ = 1;
    double replanAt_ = 0.0;
    float bestDistance_ = 0.0f;  // the walk's closest approach so far
    double headwayAt_ = 0.0;     // when it last got closer

    // Fingers held.
    bool lookDown_ = false;
    bool lookMoved_ = false;
    bool lookAtEdge_ = false;
    engine::Vector2 lookAt_{0.0f};
    std::set<std::string> keysDown_;
    mutable std::vector<engine::UIDrawItem> drawList_;
    mutable double drawListAt_ = -1.0;
};

}  // namespace app
