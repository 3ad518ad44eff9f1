#pragma once
// PlayableDirector: plays a Timeline on the scene (cutscenes).
//
// Playback advances in the director's frame tick (phase 5) by the frame's scaled time, or by
// the unscaled time when `timeUpdateMode` says so. Each advance applies the state tracks at
// the new time and fires every marker whose time has been reached and that has not fired in
// this pass. A pass begins when playback starts from the stopped state, when the time is set,
// and at each wrap of a looping timeline.
//
// With `playOnAwake` the director starts from the beginning whenever its object becomes
// active (and its component enabled); becoming inactive stops it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Timeline.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Camera;

enum class PlayState { Stopped, Paused, Playing };
enum class DirectorUpdateMode { GameTime, UnscaledGameTime };
// What happens at the end: None stops (and rewinds), Hold stays on the last frame still
// playing, Loop starts a new pass from the beginning.
enum class DirectorWrapMode { None, Hold, Loop };

class PlayableDirector : public Behaviour {
public:
    ~PlayableDirector() override;

    std::shared_ptr<Timeline> timeline;
    bool playOnAwake = true;
    DirectorUpdateMode timeUpdateMode = DirectorUpdateMode::GameTime;
    DirectorWrapMode extrapolationMode = DirectorWrapMode::None;
    // The cutscene's camera; when empty, the camera on the target of its first camera path.
    Ref<Camera> cutsceneCamera;
    // Called each time playback stops (end reached, Stop(), or the object going inactive).
    std::vector<std::function<void(PlayableDirector&)>> stopped;

    PlayState state() const { return state_; }
    bool playing() const { return state_ == PlayState::Playing; }
    double time() const { return time_; }
    // Jumps to `seconds` (clamped to the timeline) and starts a new pass there: markers before
    // it do not fire. Applies the state tracks when not stopped.
    void SetTime(double seconds);
    double duration() const;

    // Starts (from the current time, which is 0 after a stop) or resumes after a pause.
    void Play();
    void Pause();
    void Resume();
    // Stops playback, rewinds to 0 and calls `stopped` (only if it was not stopped already).
    void Stop();
    // Applies the state tracks at the current time without firing markers.
    void Evaluate();
    // Back to time 0 (a new pass), applied at once.
    void Rewind() { SetTime(0.0); }

    // The camera of the cutscene that started playing last and is still playing or paused,
    // if that camera is enabled; null otherwise.
    static Camera* PlayingCutsceneCamera();
    // The director of that camera: the cutscene the frame is drawn from, or null.
    static PlayableDirector* PlayingCutscene();
    // The caption of the cutscene that started playing last and shows one, or empty.
    static const std::string& ActiveCaption();
    // This director's caption now (first caption track that shows one), or empty.
    const std::string& caption() const;
    Camera* ResolvedCamera() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances playback by `seconds`; the frame tick calls it with the frame's time.
    void Advance(double seconds);

private:
    void BeginPass(double at);
    // Fires the markers due by `at`; false when a marker's action stopped, paused or
    // restarted playback (this pass is over).
    bool FireUpTo(double at);
    void ApplyStateTracks();

    PlayState state_ = PlayState::Stopped;
    double time_ = 0.0;
    std::shared_ptr<Timeline> playingTimeline_;  // kept alive while it plays
    std::vector<std::vector<bool>> fired_;       // per track, per marker, in this pass
    unsigned pass_ = 0;                          // counts passes, so a restart is noticed
};

}  // namespace engine
