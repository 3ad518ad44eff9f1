/*
 * Plays a timeline by moving a clock, applying the tracks at the new time and then firing the
 * markers that time has reached. Play takes hold of the timeline and starts a pass, Update feeds
 * Advance, and Stop releases it all and tells the listeners. A shared list of started directors,
 * searched from the newest, supplies the cutscene camera and the caption. Track actions may call
 * back into the director, so the code checks its state again after them.
 */
#include "platform/anim/PlayableDirector.h"

#include <algorithm>

#include "platform/anim/Camera.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"

namespace engine {

namespace {
// Directors that are playing or paused, in the order they started.
std::vector<Ref<PlayableDirector>>& Running() {
    static std::vector<Ref<PlayableDirector>> list;
    return list;
}

// Also drops entries whose director is gone, so the list cleans itself on each start and stop.
void Forget(const PlayableDirector* director) {
    auto& list = Running();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [director](const Ref<PlayableDirector>& d) {
                                  return !d || d.get() == director;
                              }),
               list.end());
}

const std::string& NoText() {
    static const std::string empty;
    return empty;
}
}  // namespace

PlayableDirector::~PlayableDirector() {
    Forget(this);
}

double PlayableDirector::duration() const {
    return timeline ? static_cast<double>(timeline->duration()) : 0.0;
}

// Markers before the start time count as already fired, so starting at 5 skips one at 4.9. One at
// exactly 5 stays due and fires on the next advance.
void PlayableDirector::BeginPass(double at) {
    ++pass_;
    fired_.clear();
    if (!playingTimeline_) return;
    for (const auto& track : playingTimeline_->tracks()) {
        std::vector<bool> flags(track->markerCount());
        for (std::size_t i = 0; i < flags.size(); ++i) {
            flags[i] = static_cast<double>(track->markerTime(i)) < at;
        }
        fired_.push_back(std::move(flags));
    }
}

// Returns true when no due marker is left and playback still stands; false tells Advance to give
// up its step.
bool PlayableDirector::FireUpTo(double at) {
    const unsigned pass = pass_;
    if (!playingTimeline_ || state_ != PlayState::Playing) return false;
    // Markers in time order across tracks, so one signal can rely on an earlier one.
    for (;;) {
        std::size_t bestTrack = 0;
        std::size_t bestMarker = 0;
        double bestTime = at;
        bool found = false;
        const auto& tracks = playingTimeline_->tracks();
        for (std::size_t t = 0; t < tracks.size() && t < fired_.size(); ++t) {
            for (std::size_t m = 0; m < fired_[t].size(); ++m) {
                const double mt = tracks[t]->markerTime(m);
                // The strict < keeps the first marker found on equal times, so the earlier track
                // goes first.
                if (!fired_[t][m] && mt <= at && (!found || mt < bestTime)) {
                    bestTrack = t;
                    bestMarker = m;
                    bestTime = mt;
                    found = true;
                }
            }
        }
        if (!found) return true;
        // Marked before the call, because the action may restart the director and rebuild fired_.
        fired_[bestTrack][bestMarker] = true;
        // Keep the timeline alive: the action may stop, pause or restart this director.
        auto keep = playingTimeline_;
        keep->tracks()[bestTrack]->Fire(bestMarker);
        // pass_ reveals a restart or a SetTime that leaves the state Playing with the same
        // timeline; the indexes above would then belong to an old pass.
        if (state_ != PlayState::Playing || pass_ != pass || playingTimeline_ != keep) return false;
    }
}

void PlayableDirector::ApplyStateTracks() {
    // Held here: an activation track may switch this director's object off, which stops it.
    const auto playing = playingTimeline_;
    if (!playing) return;
    const auto t = static_cast<float>(time_);
    for (const auto& track : playing->tracks()) {
        // An earlier track may have stopped the director, and the remaining tracks must not act
        // after that.
        if (playingTimeline_ != playing) return;
        track->Evaluate(t);
    }
}

// A stopped director just stores the time, which Play then starts from. Otherwise a new pass
// begins, and the markers jumped over do not fire.
void PlayableDirector::SetTime(double seconds) {
    time_ = std::clamp(seconds, 0.0, std::max(duration(), 0.0));
    if (state_ == PlayState::Stopped) return;
    BeginPass(time_);
    ApplyStateTracks();
}

void PlayableDirector::Play() {
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Paused) {
        Resume();
        return;
    }
    if (!timeline) return;
    // Held separately from timeline, so assigning another one during playback does not change the
    // running pass.
    playingTimeline_ = timeline;
    state_ = PlayState::Playing;
    Forget(this);
    Running().emplace_back(this);
    for (const auto& track : playingTimeline_->tracks()) track->OnPlay();
    BeginPass(time_);
    ApplyStateTracks();
}

void PlayableDirector::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void PlayableDirector::Resume() {
    if (state_ == PlayState::Paused) state_ = PlayState::Playing;
}

// The state is reset before tracks and listeners are told, so a nested Stop returns at once and a
// listener may call Play again.
void PlayableDirector::Stop() {
    if (state_ == PlayState::Stopped) return;
    state_ = PlayState::Stopped;
    time_ = 0.0;
    Forget(this);
    auto ending = std::move(playingTimeline_);
    playingTimeline_.reset();
    fired_.clear();
    if (ending) {
        for (const auto& track : ending->tracks()) track->OnStop();
    }
    // Copied: a listener may add or remove listeners.
    const auto listeners = stopped;
    for (const auto& listener : listeners) {
        if (listener) listener(*this);
    }
}

// Applies the tracks at the current time without firing markers, even when stopped.
void PlayableDirector::Evaluate() {
    if (playingTimeline_) {
        ApplyStateTracks();
    } else if (timeline) {
        const auto t = static_cast<float>(time_);
        for (const auto& track : timeline->tracks()) track->Evaluate(t);
    }
}

void PlayableDirector::OnEnable() {
    if (playOnAwake) {
        // Play ignores a director that is already playing, so it is stopped first to get a fresh
        // start.
        Stop();
        Play();
    }
}

void PlayableDirector::OnDisable() {
    Stop();
}

void PlayableDirector::Update() {
    if (state_ != PlayState::Playing) return;
    Advance(timeUpdateMode == DirectorUpdateMode::GameTime ? Time::deltaTime()
                                                           : Time::unscaledDeltaTime());
}

void PlayableDirector::Advance(double seconds) {
    if (state_ != PlayState::Playing || !playingTimeline_ || seconds < 0.0) return;
    const double end = playingTimeline_->duration();
    double next = time_ + seconds;
    // One large step may finish several passes. With a length of 10, a looping step of 1 from 9.5
    // ends the pass at 10, then goes on to 0.5.
    while (next >= end) {
        // Finish this pass at the end of the timeline. A track or signal that stops, pauses
        // or restarts playback ends this advance.
        time_ = end;
        ApplyStateTracks();
        if (!FireUpTo(end)) return;
        switch (extrapolationMode) {
            case DirectorWrapMode::None:
                Stop();
                return;
            case DirectorWrapMode::Hold:
                // The state stays Playing at the end time, so the director keeps its place in the
                // list and its camera stays in use.
                return;
            case DirectorWrapMode::Loop:
                // A timeline of zero length would never leave this loop.
                if (end <= 0.0) return;
                next -= end;
                time_ = 0.0;
                BeginPass(0.0);
                break;
        }
    }
    time_ = next;
    ApplyStateTracks();
    FireUpTo(time_);
}

// An assigned camera comes first; otherwise the first camera path track with a target decides, and
// later ones are not tried.
Camera* PlayableDirector::ResolvedCamera() const {
    if (Camera* c = cutsceneCamera.get()) return c;
    const auto& source = playingTimeline_ ? playingTimeline_ : timeline;
    if (!source) return nullptr;
    for (const auto& track : source->tracks()) {
        if (auto* path = dynamic_cast<CameraPathTrack*>(track.get())) {
            if (Transform* t = path->target()) return t->GetComponent<Camera>();
        }
    }
    return nullptr;
}

// Paused directors are still listed, so a paused cutscene keeps the view. One whose camera is
// missing or disabled is passed over for an older one.
PlayableDirector* PlayableDirector::PlayingCutscene() {
    const auto& list = Running();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        PlayableDirector* d = it->get();
        if (d == nullptr) continue;
        const Camera* c = d->ResolvedCamera();
        if (c != nullptr && c->isActiveAndEnabled()) return d;
    }
    return nullptr;
}

Camera* PlayableDirector::PlayingCutsceneCamera() {
    const PlayableDirector* d = PlayingCutscene();
    return d != nullptr ? d->ResolvedCamera() : nullptr;
}

// The first track with text wins. NoText returns a static string, so the reference stays valid
// when there is no caption.
const std::string& PlayableDirector::caption() const {
    if (!playingTimeline_) return NoText();
    for (const auto& track : playingTimeline_->tracks()) {
        if (auto* captions = dynamic_cast<CaptionTrack*>(track.get())) {
            if (!captions->current().empty()) return captions->current();
        }
    }
    return NoText();
}

const std::string& PlayableDirector::ActiveCaption() {
    const auto& list = Running();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        if (const PlayableDirector* d = it->get()) {
            const std::string& text = d->caption();
            if (!text.empty()) return text;
        }
    }
    return NoText();
}

}  // namespace engine
