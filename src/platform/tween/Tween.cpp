/*
 * Advances moves, driven floats and delayed calls once per frame, storing them as heap records in
 * one vector. The factory methods fill a Record and pass it to Add, which numbers it and returns a
 * handle holding only the service and that id. Handle methods look the record up again through
 * Find, so they do nothing once it has ended. OnTweenPhase steps the records by index and hands
 * those that reach their duration to Finish. Ending a tween only sets its ended flag; the record
 * is erased after the walk, which keeps indices and pointers valid while callbacks run.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// OutBounce reversed in both time and value: 0.5 gives 1 - 0.765625 = 0.234375.
float InBounce(float t) {
    return 1.0f - OutBounce(1.0f - t);
}

}  // namespace

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    // The ends return exactly 0 and 1, so no curve's rounding shows there.
    if (t <= 0.0f) return 0.0f;
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InBounce:
            return InBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height. For t = 0.25 this is
            // InBounce(0.5) * 0.5, about 0.117; for 0.75 it is about 0.883.
            return t < 0.5f ? InBounce(t * 2.0f) * 0.5f : OutBounce(t * 2.0f - 1.0f) * 0.5f + 0.5f;
    }
    return t;
}

// One tween of any kind; kind decides whether the target and vectors, or the setter and floats,
// are used. A Call uses neither and only waits out its duration.
struct TweenService::Record {
    enum class Kind { Move, Float, Call };
    std::uint64_t id = 0;
    Kind kind = Kind::Call;
    std::int64_t createdFrame = 0;
    double duration = 0.0;  // seconds
    double elapsed = 0.0;
    Ease ease = Ease::OutQuad;
    bool unscaled = false;
    bool started = false;
    bool ended = false;
    Ref<Transform> target;  // Move
    Vector3 from{0.0f};
    Vector3 to{0.0f};
    float fromValue = 0.0f;  // Float
    float toValue = 0.0f;
    std::function<void(float)> setter;
    // Kept apart from link because an empty link alone cannot tell a tween that was never linked
    // from one whose owner has been destroyed.
    bool linked = false;
    Ref<const Object> link;
    std::function<void()> onComplete;

    // Whatever the tween works on is gone: it ends without a word.
    bool Orphaned() const { return (kind == Kind::Move && !target) || (linked && !link); }
};

TweenService::TweenService() = default;
TweenService::~TweenService() = default;

// A record that has ended counts as not found even while it still sits in the vector. Ids start at
// 1, so the id 0 of a default handle matches nothing.
TweenService::Record* TweenService::Find(std::uint64_t id) const {
    for (const auto& r : tweens_) {
        if (r->id == id) return r->ended ? nullptr : r.get();
    }
    return nullptr;
}

Tween TweenService::Add(std::unique_ptr<Record> record) {
    record->id = nextId_++;
    record->createdFrame = Engine::HasCurrent() ? Engine::Current().clock().frameCount() : 0;
    // Copied before the move below, which leaves record empty.
    const std::uint64_t id = record->id;
    tweens_.push_back(std::move(record));
    return Tween(this, id);
}

// The start position is not taken here but at the first step, so changes to the transform before
// then are respected.
Tween TweenService::MoveLocal(Transform& target, const Vector3& to, float duration) {
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Move;
    r->target = &target;
    r->to = to;
    // A negative duration becomes 0, which finishes the tween on its first step.
    r->duration = std::max(0.0f, duration);
    return Add(std::move(r));
}

Tween TweenService::Float(float from, float to, float duration, std::function<void(float)> setter) {
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Float;
    r->fromValue = from;
    r->toValue = to;
    r->setter = std::move(setter);
    r->duration = std::max(0.0f, duration);
    return Add(std::move(r));
}

Tween TweenService::DelayedCall(float seconds, std::function<void()> callback,
                                bool ignoreTimeScale) {
    auto r = std::make_unique<Record>();
    r->kind = Record::Kind::Call;
    r->duration = std::max(0.0f, seconds);
    r->unscaled = ignoreTimeScale;
    r->onComplete = std::move(callback);
    return Add(std::move(r));
}

// Covers moves that have not taken their first step yet, but not floats or delayed calls linked to
// the same object. Completion callbacks are not run.
int TweenService::Kill(const Transform& target) {
    int count = 0;
    for (const auto& r : tweens_) {
        if (!r->ended && r->kind == Record::Kind::Move && r->target.get() == &target) {
            r->ended = true;
            ++count;
        }
    }
    return count;
}

int TweenService::activeCount() const {
    return static_cast<int>(std::count_if(
        tweens_.begin(), tweens_.end(), [](const auto& r) { return !r->ended && !r->Orphaned(); }));
}

// The target of a move is dereferenced unchecked, so callers must rule out Orphaned first, as both
// do.
void TweenService::Finish(Record& r, bool callBack) {
    // Set before any outside code runs, so a setter or callback that kills this tween finds
    // nothing and cannot finish it twice.
    r.ended = true;
    if (r.kind == Record::Kind::Move) r.target->SetLocalPosition(r.to);
    if (r.kind == Record::Kind::Float && r.setter) r.setter(r.toValue);
    // Taken out first: the callback may kill or start tweens, this one included.
    std::function<void()> callback = std::move(r.onComplete);
    if (callBack && callback) callback();
}

void TweenService::OnTweenPhase() {
    const Clock& clock = Engine::Current().clock();
    const double scaled = clock.deltaTime();
    const double unscaled = clock.unscaledDeltaTime();
    const std::int64_t frame = clock.frameCount();

    // By index over the tweens that existed when the walk began; a callback may add more
    // (they move the vector, not the records).
    const std::size_t count = tweens_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Record* r = tweens_[i].get();
        // A tween made in frame 10 is passed over for the rest of frame 10 and takes its first
        // step in frame 11. One killed by an earlier callback of this same walk is skipped too.
        if (r->ended || r->createdFrame >= frame) continue;
        if (r->Orphaned()) {
            r->ended = true;
            continue;
        }
        if (!r->started) {
            r->started = true;
            if (r->kind == Record::Kind::Move) r->from = r->target->localPosition();
        }
        r->elapsed += r->unscaled ? unscaled : scaled;
        // Time beyond the duration is dropped. This test also keeps the division below away from a
        // zero duration, since elapsed is then already at or past it.
        if (r->elapsed >= r->duration) {
            Finish(*r, true);
            continue;
        }
        const float eased = Evaluate(r->ease, static_cast<float>(r->elapsed / r->duration));
        if (r->kind == Record::Kind::Move) {
            // From 0 to 10 over 1 second with OutQuad, at 0.5 seconds eased is 0.75 and the
            // position is 7.5.
            r->target->SetLocalPosition(r->from + (r->to - r->from) * eased);
        } else if (r->kind == Record::Kind::Float && r->setter) {
            r->setter(r->fromValue + (r->toValue - r->fromValue) * eased);
        }
    }
    std::erase_if(tweens_, [](const auto& r) { return r->ended; });
}

// Handles ------------------------------------------------------------------------------

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = service_ ? service_->Find(id_) : nullptr) r->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* r = service_ ? service_->Find(id_) : nullptr) r->onComplete = std::move(callback);
    return *this;
}

Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    // Affects only the steps still to come; the time already elapsed is kept.
    if (auto* r = service_ ? service_->Find(id_) : nullptr) r->unscaled = ignore;
    return *this;
}

Tween& Tween::SetLink(const Object& owner) {
    if (auto* r = service_ ? service_->Find(id_) : nullptr) {
        r->linked = true;
        r->link = &owner;
    }
    return *this;
}

void Tween::Kill(bool complete) {
    auto* r = service_ ? service_->Find(id_) : nullptr;
    if (r == nullptr) return;
    // An orphaned tween is ended without the jump or the callback, even when completion was asked
    // for.
    if (complete && !r->Orphaned()) {
        service_->Finish(*r, true);
    } else {
        r->ended = true;
    }
}

bool Tween::IsActive() const {
    const auto* r = service_ ? service_->Find(id_) : nullptr;
    return r != nullptr && !r->Orphaned();
}

TweenService& Tweens::Service() {
    Engine& engine = Engine::Current();
    if (auto* service = engine.GetService<TweenService>()) return *service;
    return engine.AddService<TweenService>();
}

}  // namespace engine
