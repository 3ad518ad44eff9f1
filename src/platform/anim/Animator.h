#pragma once
// Animator: an animation controller's named parameters (float, int, bool, trigger) and the
// readable pose the renderer shows.
//
// Parameters are declared first (by the content that plays the controller's part); setting or
// reading a name that was not declared with that kind writes one warning per name and does
// nothing. A trigger stays set until a reader consumes it, it is reset, or the animator's own
// step in phase 9 (late ticks) has seen it: so every trigger set before the late ticks of a
// frame lives until the end of that frame's step.
//
// The pose: `Play(state)` sets it directly; otherwise rules derive it. A trigger rule holds
// its state for a while once its trigger fires; bool and float rules hold while true; the
// first rule that holds wins, in the order added, and Idle when none does.

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Component.h"

namespace engine {

enum class AnimState { Idle, Walking, Sitting, LookingAround, Angry, Hitting, Scratching, Jumping };

const char* ToString(AnimState state);
std::optional<AnimState> ParseAnimState(std::string_view name);

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

class Animator : public Behaviour {
public:
    // Declaration (re-declaring a name replaces it and resets its value).
    void AddFloat(const std::string& name, float value = 0.0f);
    void AddInt(const std::string& name, int value = 0);
    void AddBool(const std::string& name, bool value = false);
    void AddTrigger(const std::string& name);
    bool HasParameter(const std::string& name) const;
    std::optional<AnimatorParameterType> ParameterType(const std::string& name) const;

    void SetFloat(const std::string& name, float value);
    float GetFloat(const std::string& name) const;
    void SetInteger(const std::string& name, int value);
    int GetInteger(const std::string& name) const;
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    // True if the trigger is set; does not consume it.
    bool IsTriggerSet(const std::string& name) const;
    // True if the trigger was set, and clears it.
    bool ConsumeTrigger(const std::string& name);

    // Pose rules, see the top of this file. `holdSeconds` is scaled game time.
    void MapTrigger(const std::string& trigger, AnimState state, float holdSeconds);
    void MapBool(const std::string& name, AnimState state);
    void MapFloatAbove(const std::string& name, float threshold, AnimState state);

    // Shows `state` for `holdSeconds` (0: until the next change), ahead of the rules.
    void Play(AnimState state, float holdSeconds = 0.0f);
    // By name ("Walking", "Sitting"...); an unknown name writes a warning and returns false.
    bool Play(std::string_view stateName, float holdSeconds = 0.0f);
    AnimState state() const { return state_; }

    // The animator's step: derives the pose and drops triggers it has seen.
    void LateUpdate() override;

private:
    struct Parameter {
        AnimatorParameterType type;
        float f = 0.0f;
        int i = 0;
        bool b = false;  // bools and triggers
    };
    struct Rule {
        AnimatorParameterType type;
        std::string name;
        AnimState state;
        float value;  // hold seconds for triggers, threshold for floats
    };
    Parameter* Find(const std::string& name, AnimatorParameterType type);
    const Parameter* Find(const std::string& name, AnimatorParameterType type) const;
    void Missing(const std::string& name, AnimatorParameterType type) const;
    void Hold(AnimState state, float seconds);

    std::unordered_map<std::string, Parameter> parameters_;
    std::vector<Rule> rules_;
    mutable std::unordered_set<std::string> warned_;
    AnimState state_ = AnimState::Idle;
    std::optional<AnimState> held_;
    float holdUntil_ = 0.0f;  // scaled time; held_ with holdUntil_ <= now and != 0 expires
    bool holdForever_ = false;
};

}  // namespace engine
