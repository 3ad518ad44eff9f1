/*
 * Runs coroutines and delayed calls for behaviours on one thread of control, driven by a per-frame
 * walk and an end-of-frame walk. Starting a routine runs it at once up to its first wait; the
 * awaiter stores what it waits for in the current record, and a later walk resumes the innermost
 * suspended frame when that wait is met. Awaited child routines share their parent's record.
 * Stopping and cancelling only mark entries, and finished ones are erased when no walk is in
 * progress.
 */
#include "platform/core/Routine.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <exception>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace engine {

namespace detail {

namespace {
// Set by CurrentScope around each resume and null outside one; awaiters find the record they
// belong to through it.
RoutineRecord* g_current = nullptr;
}  // namespace

RoutineRecord* CurrentRecord() {
    return g_current;
}

// Called from an awaiter while its routine is being resumed. The leaf is the frame that awaited,
// possibly a nested one, and is where the next resume enters.
void SetWait(WaitKind kind, std::coroutine_handle<> leaf, double wakeAt) {
    RoutineRecord* record = g_current;
    assert(record != nullptr && "a wait was awaited outside a started routine");
    record->wait = kind;
    record->leaf = leaf;
    record->wakeAt = wakeAt;
    // RunDue skips records stamped with its own frame or a later one, so a wait begun in frame 10
    // is first checked in frame 11, even with a zero delay.
    record->sinceFrame = Engine::Current().clock().frameCount();
}

RoutineRecord::~RoutineRecord() {
    DestroyFrames();
}

void RoutineRecord::DestroyFrames() {
    // Destroying the outermost frame destroys the inner ones too: each inner Routine is a
    // temporary held by the frame that awaits it.
    if (top) {
        top.destroy();
        top = {};
    }
    leaf = {};
    until = nullptr;
    awaited.reset();
    done = true;
}

// Keeps the current-record slot right across nested starts.
class CurrentScope {
public:
    // If routine A starts B, B's scope saves A and restores it on exit, so A's next wait lands in
    // A's record.
    explicit CurrentScope(RoutineRecord* r) : saved_(g_current) { g_current = r; }
    ~CurrentScope() { g_current = saved_; }
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    RoutineRecord* saved_;
};

}  // namespace detail

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine hands control straight to its awaiting parent within the same resume,
    // without waiting for a frame. Only the outermost one marks the record done; its frame stays
    // suspended until DestroyFrames frees it.
    if (p.continuation) return p.continuation;
    if (p.record != nullptr) {
        p.record->done = true;
        p.record->wait = detail::WaitKind::None;
    }
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    // Nothing may be thrown across a behaviour's boundary; an escaping exception is a bug.
    std::fputs("fatal: exception escaped a routine\n", stderr);
    std::terminate();
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        // The old frame goes first, and the source is emptied afterwards so that a single Routine
        // owns the frame.
        if (handle_) handle_.destroy();
        handle_ = other.handle_;
        other.handle_ = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::Awaiter::await_suspend(std::coroutine_handle<> parent) noexcept {
    // The parent is stored as the continuation before the child runs, since the child may finish
    // without ever waiting. Returning the child starts it immediately.
    child.promise().continuation = parent;
    child.promise().record = detail::CurrentRecord();
    return child;
}

bool RoutineHandle::running() const {
    // A record that has already been released counts as not running, so an empty or old handle
    // gives false.
    auto r = record_.lock();
    return r && !r->done;
}

void RoutineHandle::Awaiter::await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(detail::WaitKind::Record, h);
    // RunDue treats an empty awaited record as finished, so waiting on one ends at the next check.
    detail::CurrentRecord()->awaited = record;
}

void WaitSeconds::await_suspend(std::coroutine_handle<> h) const {
    // The wake time is absolute: at time 12.0 a wait of 1.5 seconds is due from 13.5.
    detail::SetWait(detail::WaitKind::ScaledSeconds, h,
                    Engine::Current().clock().timePrecise() + seconds);
}

void WaitRealSeconds::await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(detail::WaitKind::RealSeconds, h,
                    Engine::Current().clock().realtimeSinceStartup() + seconds);
}

void NextFrame::await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(detail::WaitKind::NextFrame, h);
}

void EndOfFrame::await_suspend(std::coroutine_handle<> h) const {
    detail::SetWait(detail::WaitKind::EndOfFrame, h);
}

void WaitUntil::await_suspend(std::coroutine_handle<> h) {
    detail::SetWait(detail::WaitKind::Until, h);
    // The condition is not tested here; RunDue polls it once per walk from the next frame on.
    detail::CurrentRecord()->until = std::move(condition);
}

// Scheduler -------------------------------------------------------------------------------

RoutineScheduler::~RoutineScheduler() {
    for (auto& r : records_) r->DestroyFrames();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    auto record = std::make_shared<detail::RoutineRecord>();
    // The record takes over the frame from here and frees it through DestroyFrames. An empty
    // routine yields an empty handle and no record.
    auto h = routine.Release();
    if (!h) return {};
    record->owner = owner;
    record->top = h;
    record->leaf = h;
    h.promise().record = record.get();
    // Listed before the first resume, so a StopAll or CountFor made by the routine's opening code
    // already sees it.
    records_.push_back(record);
    Resume(*record);
    return RoutineHandle(record);
}

void RoutineScheduler::Resume(detail::RoutineRecord& record) {
    detail::CurrentScope scope(&record);
    // The old wait is cleared before resuming because the routine writes its next one during
    // resume; clearing afterwards would erase it.
    record.wait = detail::WaitKind::None;
    record.until = nullptr;
    record.awaited.reset();
    record.running = true;
    record.leaf.resume();
    record.running = false;
    // resume returns when the routine waits again or ends. A stop requested meanwhile is carried
    // out here, once the frame is suspended and can be destroyed.
    if (record.done || record.stopRequested) record.DestroyFrames();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    auto r = handle.record_.lock();
    if (!r || r->done) return;
    if (r->running) {
        // A routine cannot free the frame it is executing; it ends when it next waits.
        r->stopRequested = true;
        return;
    }
    r->DestroyFrames();
}

void RoutineScheduler::StopAll(const Behaviour* owner) {
    for (auto& r : records_) {
        // Finished records can stay listed until the next Compact, so they are passed over.
        if (r->owner != owner || r->done) continue;
        if (r->running) {
            r->stopRequested = true;
        } else {
            r->DestroyFrames();
        }
    }
}

int RoutineScheduler::CountFor(const Behaviour* owner) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [owner](auto& r) {
        return r->owner == owner && !r->done;
    }));
}

int RoutineScheduler::liveCount() const {
    return static_cast<int>(
        std::count_if(records_.begin(), records_.end(), [](auto& r) { return !r->done; }));
}

int RoutineScheduler::pendingInvokeCount() const {
    return static_cast<int>(std::count_if(invocations_.begin(), invocations_.end(),
                                          [](const Invocation& inv) { return !inv.cancelled; }));
}

// Only queues the call, even for zero delay; RunDue makes it. A negative delay counts as zero, and
// a repeat rate of zero or less means a single call.
void RoutineScheduler::Invoke(Behaviour* owner, std::uintptr_t key, std::function<void()> action,
                              float delay, float repeatRate) {
    const double now = Engine::Current().clock().timePrecise();
    invocations_.push_back({owner, key, std::move(action), now + std::max(0.0f, delay),
                            static_cast<double>(repeatRate)});
}

void RoutineScheduler::CancelInvoke(const Behaviour* owner, std::uintptr_t key) {
    for (auto& inv : invocations_) {
        // Marked rather than erased, because RunDue may be stepping through this vector by index
        // when an action cancels something.
        if (inv.owner == owner && inv.key == key) inv.cancelled = true;
    }
}

void RoutineScheduler::CancelAllInvokes(const Behaviour* owner) {
    for (auto& inv : invocations_) {
        if (inv.owner == owner) inv.cancelled = true;
    }
}

bool RoutineScheduler::IsInvoking(const Behaviour* owner, std::uintptr_t key) const {
    return std::any_of(invocations_.begin(), invocations_.end(), [&](const Invocation& inv) {
        return !inv.cancelled && inv.owner == owner && inv.key == key;
    });
}

void RoutineScheduler::RunDue(double scaledTime, double realTime, std::int64_t frame) {
    ++walking_;
    // Routines started during this walk are appended and wait for a later frame.
    const std::size_t count = records_.size();
    for (std::size_t i = 0; i < count; ++i) {
        auto record = records_[i];  // keep it alive even if the routine stops itself
        // A running record can be met here when a routine's own code leads to this walk; resuming
        // it again before it suspends would be invalid.
        if (record->done || record->running || record->sinceFrame >= frame) continue;
        bool due = false;
        switch (record->wait) {
            case detail::WaitKind::ScaledSeconds:
                due = scaledTime >= record->wakeAt;
                break;
            case detail::WaitKind::RealSeconds:
                due = realTime >= record->wakeAt;
                break;
            case detail::WaitKind::NextFrame:
                due = true;
                break;
            case detail::WaitKind::Until:
                due = record->until && record->until();
                break;
            case detail::WaitKind::Record:
                due = !record->awaited || record->awaited->done;
                break;
            // End-of-frame waits belong to RunEndOfFrame, and a record with no wait has nothing to
            // become due.
            case detail::WaitKind::EndOfFrame:
            case detail::WaitKind::None:
                break;
        }
        if (due && !record->done) Resume(*record);
    }

    // Fixed before the loop, so an invocation added by an action waits for a later walk.
    const std::size_t invokeCount = invocations_.size();
    for (std::size_t i = 0; i < invokeCount; ++i) {
        if (invocations_[i].cancelled || invocations_[i].dueAt > scaledTime) continue;
        // Copy the action: it may add invocations, which can move the vector.
        auto action = invocations_[i].action;
        if (invocations_[i].repeatRate > 0.0) {
            // Stepping from the due time, not the current time, keeps the rhythm: due at 2.0 with
            // rate 0.5 but run at 2.1, it is next due at 2.5. After a long frame it still runs
            // once per walk and catches up over the following ones.
            invocations_[i].dueAt += invocations_[i].repeatRate;
        } else {
            invocations_[i].cancelled = true;
        }
        // Called after the bookkeeping, so a repeating action can cancel itself, and a single call
        // no longer counts as pending while it runs.
        action();
    }
    --walking_;
    Compact();
}

void RoutineScheduler::RunEndOfFrame() {
    ++walking_;
    // Only the routines waiting when the phase begins: one that waits for the end of the
    // frame again from here is resumed at the end of the next frame.
    std::vector<std::shared_ptr<detail::RoutineRecord>> waiting;
    // Shared pointers are collected first because a resumed routine may start others and grow
    // records_. There is no frame test, so a wait begun earlier in this frame ends in this frame.
    for (auto& r : records_) {
        if (!r->done && r->wait == detail::WaitKind::EndOfFrame) waiting.push_back(r);
    }
    for (auto& record : waiting) {
        if (!record->done && !record->running) Resume(*record);
    }
    --walking_;
    Compact();
}

void RoutineScheduler::ForgetOwner(const Behaviour* owner) {
    // Stopping and cancelling match on the owner pointer, so they must come before it is cleared.
    // A routine that is still running stays listed with a stop request, but no longer points to
    // its owner.
    StopAll(owner);
    CancelAllInvokes(owner);
    for (auto& r : records_) {
        if (r->owner == owner) r->owner = nullptr;
    }
    for (auto& inv : invocations_) {
        if (inv.owner == owner) inv.owner = nullptr;
    }
    Compact();
}

void RoutineScheduler::Compact() {
    // The walks hold indices into these vectors, so erasing waits until the outermost one has
    // lowered the counter to 0.
    if (walking_ > 0) return;
    std::erase_if(records_, [](const auto& r) { return r->done; });
    std::erase_if(invocations_, [](const Invocation& inv) { return inv.cancelled; });
}

}  // namespace engine
