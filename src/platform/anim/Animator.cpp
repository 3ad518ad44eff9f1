/*
 * Keeps a table of typed parameters and turns it into one visible pose. The value setters and
 * getters go through Find, which refuses an undeclared name or a wrong kind, so they then do
 * nothing or give zero or false. LateUpdate lets fired triggers start a hold, clears the triggers,
 * then shows the running hold or the first true bool or float rule. Play writes that same hold
 * directly, so a trigger rule that fires later replaces it.
 */
#include "platform/anim/Animator.h"

#include <array>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
// ToString and ParseAnimState both read this table. A state without a row here would print as
// "Idle" and could not be parsed.
constexpr std::array<std::pair<AnimState, const char*>, 8> kStateNames{{
    {AnimState::Idle, "Idle"},
    {AnimState::Walking, "Walking"},
    {AnimState::Sitting, "Sitting"},
    {AnimState::LookingAround, "LookingAround"},
    {AnimState::Angry, "Angry"},
    {AnimState::Hitting, "Hitting"},
    {AnimState::Scratching, "Scratching"},
    {AnimState::Jumping, "Jumping"},
}};

const char* KindName(AnimatorParameterType type) {
    switch (type) {
        case AnimatorParameterType::Float:
            return "float";
        case AnimatorParameterType::Int:
            return "int";
        case AnimatorParameterType::Bool:
            return "bool";
        case AnimatorParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// With no current engine the clock stays at 0, so a timed hold started then does not run out.
float Now() {
    return Engine::HasCurrent() ? Time::time() : 0.0f;
}
}  // namespace

const char* ToString(AnimState state) {
    for (const auto& [s, name] : kStateNames) {
        if (s == state) return name;
    }
    return "Idle";
}

std::optional<AnimState> ParseAnimState(std::string_view name) {
    for (const auto& [s, n] : kStateNames) {
        if (name == n) return s;
    }
    return std::nullopt;
}

// Declaration ---------------------------------------------------------------------------------

void Animator::AddFloat(const std::string& name, float value) {
    // The whole entry is replaced, so re-declaring a name can change its kind as well as its
    // value.
    parameters_[name] = Parameter{.type = AnimatorParameterType::Float, .f = value};
}
void Animator::AddInt(const std::string& name, int value) {
    parameters_[name] = Parameter{.type = AnimatorParameterType::Int, .i = value};
}
void Animator::AddBool(const std::string& name, bool value) {
    parameters_[name] = Parameter{.type = AnimatorParameterType::Bool, .b = value};
}
void Animator::AddTrigger(const std::string& name) {
    parameters_[name] = Parameter{.type = AnimatorParameterType::Trigger};
}

bool Animator::HasParameter(const std::string& name) const {
    return parameters_.contains(name);
}

std::optional<AnimatorParameterType> Animator::ParameterType(const std::string& name) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end()) return std::nullopt;
    return it->second.type;
}

// A name declared with another kind counts as missing, so a float setter cannot write to a bool.
Animator::Parameter* Animator::Find(const std::string& name, AnimatorParameterType type) {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || it->second.type != type) {
        Missing(name, type);
        return nullptr;
    }
    return &it->second;
}

const Animator::Parameter* Animator::Find(const std::string& name,
                                          AnimatorParameterType type) const {
    auto it = parameters_.find(name);
    if (it == parameters_.end() || it->second.type != type) {
        Missing(name, type);
        return nullptr;
    }
    return &it->second;
}

// warned_ is mutable so that const getters can log. It is keyed by name alone: a second wrong kind
// for the same name stays silent.
void Animator::Missing(const std::string& name, AnimatorParameterType type) const {
    // One line per name: a frame tick that sets a missing parameter must not flood the log.
    if (!warned_.insert(name).second) return;
    Log::Warning("Animator on " + sceneObject().name() + ": no " + KindName(type) +
                 " parameter \"" + name + "\"");
}

// Values --------------------------------------------------------------------------------------

void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = Find(name, AnimatorParameterType::Float)) p->f = value;
}
float Animator::GetFloat(const std::string& name) const {
    const auto* p = Find(name, AnimatorParameterType::Float);
    return p != nullptr ? p->f : 0.0f;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = Find(name, AnimatorParameterType::Int)) p->i = value;
}
int Animator::GetInteger(const std::string& name) const {
    const auto* p = Find(name, AnimatorParameterType::Int);
    return p != nullptr ? p->i : 0;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Find(name, AnimatorParameterType::Bool)) p->b = value;
}
bool Animator::GetBool(const std::string& name) const {
    const auto* p = Find(name, AnimatorParameterType::Bool);
    return p != nullptr && p->b;
}
void Animator::SetTrigger(const std::string& name) {
    if (auto* p = Find(name, AnimatorParameterType::Trigger)) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Find(name, AnimatorParameterType::Trigger)) p->b = false;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    const auto* p = Find(name, AnimatorParameterType::Trigger);
    return p != nullptr && p->b;
}
// Consuming before the late step also hides the trigger from the pose rules, so its mapped state
// is not shown.
bool Animator::ConsumeTrigger(const std::string& name) {
    auto* p = Find(name, AnimatorParameterType::Trigger);
    if (p == nullptr || !p->b) return false;
    p->b = false;
    return true;
}

// Pose ----------------------------------------------------------------------------------------

void Animator::MapTrigger(const std::string& trigger, AnimState state, float holdSeconds) {
    // The last field is the hold time here; 0 or less keeps the state until something replaces it.
    rules_.push_back({AnimatorParameterType::Trigger, trigger, state, holdSeconds});
}
void Animator::MapBool(const std::string& name, AnimState state) {
    rules_.push_back({AnimatorParameterType::Bool, name, state, 0.0f});
}
// The test is strict: with a threshold of 0.1, a value of exactly 0.1 does not hold.
void Animator::MapFloatAbove(const std::string& name, float threshold, AnimState state) {
    rules_.push_back({AnimatorParameterType::Float, name, state, threshold});
}

// state_ is written at once, so state() is right before the next late step. A hold of 0.5 seconds
// begun at 10.0 shows while the time is below 10.5.
void Animator::Hold(AnimState state, float seconds) {
    held_ = state;
    holdForever_ = seconds <= 0.0f;
    holdUntil_ = Now() + seconds;
    state_ = state;
}

void Animator::Play(AnimState state, float holdSeconds) {
    Hold(state, holdSeconds);
}

bool Animator::Play(std::string_view stateName, float holdSeconds) {
    auto state = ParseAnimState(stateName);
    if (!state) {
        Log::Warning("Animator on " + sceneObject().name() + ": no state \"" +
                     std::string(stateName) + "\"");
        return false;
    }
    Hold(*state, holdSeconds);
    return true;
}

// The order matters: trigger rules must read the flags before they are cleared, and the pose is
// chosen last so that a new hold shows in the same step.
void Animator::LateUpdate() {
    // A trigger rule that fires starts a new hold, replacing any hold in progress.
    for (const Rule& rule : rules_) {
        // The loop does not stop at a match: if two triggers fired, the rule added last sets the
        // hold. Among the bool and float rules below, the first wins.
        if (rule.type != AnimatorParameterType::Trigger) continue;
        auto it = parameters_.find(rule.name);
        if (it != parameters_.end() && it->second.type == AnimatorParameterType::Trigger &&
            it->second.b) {
            Hold(rule.state, rule.value);
        }
    }
    // Cleared after the whole rule loop, because several rules may share one trigger. Triggers
    // without a rule are dropped here too.
    for (auto& [name, p] : parameters_) {
        if (p.type == AnimatorParameterType::Trigger) p.b = false;
    }

    if (held_ && (holdForever_ || Now() < holdUntil_)) {
        state_ = *held_;
        return;
    }
    // Reached when no hold is running, so the rules take over in the same step that a hold
    // expires.
    held_.reset();
    state_ = AnimState::Idle;
    for (const Rule& rule : rules_) {
        auto it = parameters_.find(rule.name);
        // Looked up without Find, so a rule for an undeclared parameter is skipped silently.
        // Trigger rules can pass this test, but holds stays false for them.
        if (it == parameters_.end() || it->second.type != rule.type) continue;
        const bool holds = (rule.type == AnimatorParameterType::Bool && it->second.b) ||
                           (rule.type == AnimatorParameterType::Float && it->second.f > rule.value);
        if (holds) {
            state_ = rule.state;
            return;
        }
    }
}

}  // namespace engine
