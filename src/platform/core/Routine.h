#pragma once
// Timed routines: C++20 coroutines that read top to bottom.
//
//   Routine Behaviour::Blink() {
//       co_await WaitSeconds(0.5f);   // scaled game time: stands still at time scale 0
//       co_await WaitRealSeconds(1);  // real seconds, whatever the time scale
//       co_await NextFrame();
//       co_await WaitUntil([this] { return ready; });
//       co_await OtherRoutine();      // runs it inline and waits for it to finish
//   }
//
// A routine is started by its behaviour (StartRoutine) and owned by it: it runs at once up to
// its first wait, is resumed in phase 6 of a later frame (end-of-frame waits in phase 11), and
// ends when it returns, when it is stopped, or when its object is deactivated or destroyed.
// Disabling only the behaviour does not end it. A routine never resumes in the frame in which
// it started waiting, except an end-of-frame wait begun before phase 11.

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class Behaviour;
class RoutineScheduler;

namespace detail {

enum class WaitKind { None, ScaledSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Record };

struct RoutineRecord {
    Behaviour* owner = nullptr;
    std::coroutine_handle<> top;   // the outermost frame, destroyed with the record
    std::coroutine_handle<> leaf;  // the innermost frame, the one to resume
    WaitKind wait = WaitKind::None;
    double wakeAt = 0.0;
    std::int64_t sinceFrame = 0;
    std::function<bool()> until;
    std::shared_ptr<RoutineRecord> awaited;
    bool running = false;
    bool done = false;
    bool stopRequested = false;

    ~RoutineRecord();
    void DestroyFrames();
};

// The record whose frames are executing right now; awaiters register their wait on it.
RoutineRecord* CurrentRecord();
void SetWait(WaitKind kind, std::coroutine_handle<> leaf, double wakeAt = 0.0);

}  // namespace detail

// The coroutine type of a routine. Move-only; destroying an unstarted Routine frees it.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        std::coroutine_handle<> continuation;
        detail::RoutineRecord* record = nullptr;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // `co_await Child()` runs the child inside this routine and continues when it returns.
    struct Awaiter {
        std::coroutine_handle<promise_type> child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() && noexcept { return Awaiter{handle_}; }

private:
    friend class RoutineScheduler;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    std::coroutine_handle<promise_type> Release() {
        auto h = handle_;
        handle_ = {};
        return h;
    }
    std::coroutine_handle<promise_type> handle_;
};

// Names a started routine. Empty handles and handles of ended routines are harmless to stop.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool running() const;
    explicit operator bool() const { return running(); }

    // `co_await handle` waits until that routine has ended.
    struct Awaiter {
        std::shared_ptr<detail::RoutineRecord> record;
        bool await_ready() const noexcept { return !record || record->done; }
        void await_suspend(std::coroutine_handle<> h) const;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() const { return Awaiter{record_.lock()}; }

private:
    friend class RoutineScheduler;
    explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> r) : record_(std::move(r)) {}
    std::weak_ptr<detail::RoutineRecord> record_;
};

// Waits ------------------------------------------------------------------------------------

struct WaitSeconds {
    explicit WaitSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitRealSeconds {
    explicit WaitRealSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

struct WaitUntil {
    explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(std::coroutine_handle<> h);
    void await_resume() const noexcept {}
};

// Runs the routines and delayed invocations of one engine, in the order they were started.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(const Behaviour* owner);
    int CountFor(const Behaviour* owner) const;
    int liveCount() const;
    // Delayed invocations still waiting (repeating ones included).
    int pendingInvokeCount() const;

    // A call of `action` after `delay` seconds of scaled time, owned by `owner` and named by
    // `key` (so it can be cancelled). Ends with the owner's destruction.
    void Invoke(Behaviour* owner, std::uintptr_t key, std::function<void()> action, float delay,
                float repeatRate = -1.0f);
    void CancelInvoke(const Behaviour* owner, std::uintptr_t key);
    void CancelAllInvokes(const Behaviour* owner);
    bool IsInvoking(const Behaviour* owner, std::uintptr_t key) const;

    // Phase 6: routines whose wait is over, then delayed invocations that are due.
    void RunDue(double scaledTime, double realTime, std::int64_t frame);
    // Phase 11: routines waiting for the end of the frame.
    void RunEndOfFrame();
    // Forgets everything an owner left (called before the owner is deleted).
    void ForgetOwner(const Behaviour* owner);

private:
    struct Invocation {
        Behaviour* owner;
        std::uintptr_t key;
        std::function<void()> action;
        double dueAt;
        double repeatRate;
        bool cancelled = false;
    };

    void Resume(detail::RoutineRecord& record);
    void Compact();

    std::vector<std::shared_ptr<detail::RoutineRecord>> records_;
    std::vector<Invocation> invocations_;
    int walking_ = 0;
};

}  // namespace engine
