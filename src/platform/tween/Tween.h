#pragma once
// Tweens: a transform's local position moved to a target over a duration with an easing,
// a float driven through a setter, and delayed calls. They run in phase 7 of the frame
// (TweenService::OnTweenPhase), in creation order, in game time (scaled, so they stand
// still at time scale 0) or in real time (unscaled). Delayed calls count real time unless
// asked otherwise.
//
// Rules:
//   - A tween made during frame N first moves in frame N+1: the frame's time passed before
//     it existed. Its start position is read at that first step.
//   - The last step sets the exact end value (a move lands exactly on its target, whatever
//     the easing's rounding), then calls the completion callback, exactly once.
//   - A move whose transform has been destroyed, or a tween linked to an object that has
//     been destroyed, ends quietly: no more steps and no callback.
//   - Callbacks may start and kill tweens; new ones join from the next frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace engine {

// Robert Penner's easing equations.
enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InBounce, OutBounce, InOutBounce };
// The eased progress for a linear progress t in [0, 1]; 0 and 1 map to 0 and 1.
float Evaluate(Ease ease, float t);

class TweenService;

// A handle to a tween. The setters chain; on a tween that has ended they do nothing. A
// handle is good while its engine lives.
class Tween {
public:
    Tween() = default;
    Tween& SetEase(Ease ease);  // default OutQuad (moves and floats)
    Tween& OnComplete(std::function<void()> callback);
    Tween& SetIgnoreTimeScale(bool ignore = true);  // real time instead of game time
    Tween& SetLink(const Object& owner);            // ends quietly when `owner` is destroyed
    // Ends the tween; with `complete`, first jumps to the end value and calls back.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    friend class TweenService;
    Tween(TweenService* service, std::uint64_t id) : service_(service), id_(id) {}
    TweenService* service_ = nullptr;
    std::uint64_t id_ = 0;
};

class TweenService final : public EngineService {
public:
    TweenService();
    ~TweenService() override;

    // Moves `target`'s local position to `to` over `duration` seconds.
    Tween MoveLocal(Transform& target, const Vector3& to, float duration);
    // Drives `setter` from `from` to `to` over `duration` seconds.
    Tween Float(float from, float to, float duration, std::function<void(float)> setter);
    // Calls `callback` once after `seconds`, in real time unless `ignoreTimeScale` is false.
    Tween DelayedCall(float seconds, std::function<void()> callback, bool ignoreTimeScale = true);
    // Ends every move of `target` quietly; returns how many ended.
    int Kill(const Transform& target);

    int activeCount() const;

    void OnTweenPhase() override;

private:
    friend class Tween;
    struct Record;
    Record* Find(std::uint64_t id) const;
    Tween Add(std::unique_ptr<Record> record);
    void Finish(Record& record, bool callBack);

    std::vector<std::unique_ptr<Record>>
        tweens_;  // creation order; ended ones removed after the walk
    std::uint64_t nextId_ = 1;
};

// The game's static access, on the running engine's TweenService (added on first use).
struct Tweens {
    static TweenService& Service();
    static Tween MoveLocal(Transform& target, const Vector3& to, float duration) {
        return Service().MoveLocal(target, to, duration);
    }
    static Tween Float(float from, float to, float duration, std::function<void(float)> setter) {
        return Service().Float(from, to, duration, std::move(setter));
    }
    static Tween DelayedCall(float seconds, std::function<void()> callback,
                             bool ignoreTimeScale = true) {
        return Service().DelayedCall(seconds, std::move(callback), ignoreTimeScale);
    }
    static int Kill(const Transform& target) { return Service().Kill(target); }
};

}  // namespace engine
