#pragma once
// Timeline: the authored content of a cutscene, a duration and tracks. A PlayableDirector
// plays it. Times are seconds from the start of the timeline.
//
// Two kinds of track:
//  - state tracks (camera path, activation, caption) give the state at a time; evaluating
//    the same time twice gives the same result;
//  - marker tracks (signal, sound cue) call something when playback passes a marker's time;
//    each marker fires exactly once per pass, however large the frame steps are.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace engine {

class TimelineTrack {
public:
    virtual ~TimelineTrack() = default;
    // Called when playback starts from the stopped state.
    virtual void OnPlay() {}
    // Applies the state at `time` (state tracks).
    virtual void Evaluate(float /*time*/) {}
    // Called when playback stops (the end was reached, or Stop()).
    virtual void OnStop() {}

    // Marker tracks: called once per marker whose time is reached this pass.
    virtual std::size_t markerCount() const { return 0; }
    virtual float markerTime(std::size_t /*index*/) const { return 0.0f; }
    virtual void Fire(std::size_t /*index*/) {}
};

// Moves `target` along keyframes of world position and rotation: linear between positions,
// spherical between rotations; held at the first key before it and at the last after it.
class CameraPathTrack final : public TimelineTrack {
public:
    explicit CameraPathTrack(Transform& target) : target_(&target) {}
    struct Key {
        float time;
        Vector3 position;
        Quaternion rotation;
    };
    // Keys may be added in any order; they are kept sorted by time.
    CameraPathTrack& AddKey(float time, const Vector3& position, const Quaternion& rotation);
    Transform* target() const { return target_.get(); }
    const std::vector<Key>& keys() const { return keys_; }
    // The pose at `time`, or nothing without keys.
    bool Sample(float time, Vector3& position, Quaternion& rotation) const;
    void Evaluate(float time) override;

private:
    Ref<Transform> target_;
    std::vector<Key> keys_;
};

// Keeps `target` active from `start` (inclusive) to `end` (exclusive) and inactive otherwise
// while the timeline plays; when playback stops the object is left as `postPlayback` says.
class ActivationTrack final : public TimelineTrack {
public:
    enum class PostPlayback { Revert, Active, Inactive, LeaveAsIs };
    ActivationTrack(SceneObject& target, float start, float end)
        : target_(&target), start_(start), end_(end) {}
    PostPlayback postPlayback = PostPlayback::Revert;

    void OnPlay() override;
    void Evaluate(float time) override;
    void OnStop() override;

private:
    Ref<SceneObject> target_;
    float start_;
    float end_;
    bool before_ = false;  // activeSelf when playback started
};

// A line of text shown between two times (the UI reads it through the director's caption()).
class CaptionTrack final : public TimelineTrack {
public:
    CaptionTrack& AddCaption(float start, float end, std::string text);
    // The caption showing at `time`, or empty.
    const std::string& TextAt(float time) const;
    void Evaluate(float time) override { current_ = &TextAt(time); }
    void OnStop() override { current_ = &Empty(); }
    const std::string& current() const { return *current_; }

private:
    static const std::string& Empty();
    struct Caption {
        float start;
        float end;
        std::string text;
    };
    std::vector<Caption> captions_;
    const std::string* current_ = &Empty();
};

// Calls an action when playback reaches its time.
class SignalTrack final : public TimelineTrack {
public:
    SignalTrack& AddSignal(float time, std::function<void()> action);
    std::size_t markerCount() const override { return signals_.size(); }
    float markerTime(std::size_t index) const override { return signals_[index].time; }
    void Fire(std::size_t index) override;

private:
    struct Signal {
        float time;
        std::function<void()> action;
    };
    std::vector<Signal> signals_;
};

// Asks the audio side to play a named sound when playback reaches its time. The hook is set
// by whoever owns the sounds; with no hook the cue is skipped.
class SoundCueTrack final : public TimelineTrack {
public:
    std::function<void(const std::string& sound)> play;

    SoundCueTrack& AddCue(float time, std::string sound);
    std::size_t markerCount() const override { return cues_.size(); }
    float markerTime(std::size_t index) const override { return cues_[index].time; }
    void Fire(std::size_t index) override;

private:
    struct Cue {
        float time;
        std::string sound;
    };
    std::vector<Cue> cues_;
};

class Timeline {
public:
    explicit Timeline(float duration = 0.0f) : duration_(duration < 0.0f ? 0.0f : duration) {}

    float duration() const { return duration_; }
    void SetDuration(float seconds) { duration_ = seconds < 0.0f ? 0.0f : seconds; }

    CameraPathTrack& AddCameraPath(Transform& target) { return Add<CameraPathTrack>(target); }
    ActivationTrack& AddActivation(SceneObject& target, float start, float end) {
        return Add<ActivationTrack>(target, start, end);
    }
    CaptionTrack& AddCaptions() { return Add<CaptionTrack>(); }
    SignalTrack& AddSignals() { return Add<SignalTrack>(); }
    SoundCueTrack& AddSoundCues() { return Add<SoundCueTrack>(); }
    // A track of a kind the game defines itself (a camera that follows the actors, say).
    template <class T, class... Args>
    T& AddCustom(Args&&... args) {
        return Add<T>(std::forward<Args>(args)...);
    }

    const std::vector<std::unique_ptr<TimelineTrack>>& tracks() const { return tracks_; }

private:
    template <class T, class... Args>
    T& Add(Args&&... args) {
        auto track = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *track;
        tracks_.push_back(std::move(track));
        return ref;
    }

    float duration_;
    std::vector<std::unique_ptr<TimelineTrack>> tracks_;
};

}  // namespace engine
