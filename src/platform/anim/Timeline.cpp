/*
 * Stores the keys, spans and markers of the built-in tracks and turns a time into a pose, an
 * active state, a caption or a call. The player calls OnPlay, then Evaluate at each new time, then
 * OnStop; ActivationTrack depends on that order, since OnPlay records the state that OnStop may
 * restore. Captions are pulled instead: Evaluate only points at the text, and readers fetch it
 * through current(). A track whose target reference gives null does nothing.
 */
#include "platform/anim/Timeline.h"

#include <algorithm>
#include <utility>

namespace engine {

// Camera path ---------------------------------------------------------------------------------

CameraPathTrack& CameraPathTrack::AddKey(float time, const Vector3& position,
                                         const Quaternion& rotation) {
    Key key{time, position, rotation};
    // upper_bound inserts after keys of equal time, so two keys at the same time keep the order
    // they were added in and act as a cut.
    auto at = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Key& k) { return t < k.time; });
    keys_.insert(at, key);
    return *this;
}

bool CameraPathTrack::Sample(float time, Vector3& position, Quaternion& rotation) const {
    if (keys_.empty()) return false;
    if (time <= keys_.front().time) {
        position = keys_.front().position;
        rotation = keys_.front().rotation;
        return true;
    }
    if (time >= keys_.back().time) {
        position = keys_.back().position;
        rotation = keys_.back().rotation;
        return true;
    }
    // The time now lies strictly between the first and last key, so next is neither begin() nor
    // end() and both neighbours exist. With keys at 0, 2 and 4, time 3 gives a = 2, b = 4 and t =
    // 0.5.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                 [](float t, const Key& k) { return t < k.time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    const float span = b.time - a.time;
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    position = Lerp(a.position, b.position, t);
    rotation = Slerp(a.rotation, b.rotation, t);
    return true;
}

void CameraPathTrack::Evaluate(float time) {
    Transform* target = target_.get();
    Vector3 p;
    Quaternion q;
    if (target != nullptr && Sample(time, p, q)) target->SetPositionAndRotation(p, q);
}

// Activation ----------------------------------------------------------------------------------

void ActivationTrack::OnPlay() {
    if (SceneObject* o = target_.get()) before_ = o->activeSelf();
}

void ActivationTrack::Evaluate(float time) {
    SceneObject* o = target_.get();
    if (o == nullptr) return;
    const bool on = time >= start_ && time < end_;
    if (o->activeSelf() != on) o->SetActive(on);
}

void ActivationTrack::OnStop() {
    SceneObject* o = target_.get();
    if (o == nullptr) return;
    switch (postPlayback) {
        case PostPlayback::Revert:
            o->SetActive(before_);
            break;
        case PostPlayback::Active:
            o->SetActive(true);
            break;
        case PostPlayback::Inactive:
            o->SetActive(false);
            break;
        case PostPlayback::LeaveAsIs:
            break;
    }
}

// Captions ------------------------------------------------------------------------------------

const std::string& CaptionTrack::Empty() {
    static const std::string empty;
    return empty;
}

CaptionTrack& CaptionTrack::AddCaption(float start, float end, std::string text) {
    captions_.push_back({start, end, std::move(text)});
    // A caption pointer may refer into the vector; point it back at a stable value.
    current_ = &Empty();
    return *this;
}

const std::string& CaptionTrack::TextAt(float time) const {
    // Where captions overlap, the one added first wins. With spans 1 to 2 and 2 to 3, time 2 shows
    // the second, as an end is exclusive.
    for (const auto& c : captions_) {
        if (time >= c.start && time < c.end) return c.text;
    }
    return Empty();
}

// Markers -------------------------------------------------------------------------------------

SignalTrack& SignalTrack::AddSignal(float time, std::function<void()> action) {
    // Signals stay in the order added, not sorted by time, so a marker index keeps meaning the
    // same signal when more are appended.
    signals_.push_back({time, std::move(action)});
    return *this;
}

void SignalTrack::Fire(std::size_t index) {
    // Copied: the action may change this track's timeline.
    auto action = signals_[index].action;
    if (action) action();
}

SoundCueTrack& SoundCueTrack::AddCue(float time, std::string sound) {
    cues_.push_back({time, std::move(sound)});
    return *this;
}

void SoundCueTrack::Fire(std::size_t index) {
    if (play) play(cues_[index].sound);
}

}  // namespace engine
