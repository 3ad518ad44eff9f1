#pragma once
// Answers of the outside services wait here until they are due. A call is delivered on the
// main thread in the input phase (phase 2) of a later frame than the one that posted it, and
// only once its latency in real seconds has passed, so no answer ever arrives inside the call
// that asked for it and a stopped game time (time scale 0) does not hold answers back.

#include <cstdint>
#include <functional>
#include <vector>

namespace engine {
class Clock;
}

namespace engine::sdk {

class CallbackQueue {
public:
    explicit CallbackQueue(const Clock& clock) : clock_(clock) {}

    // Queues `call` to run `delaySeconds` of real time from now (negative counts as 0), on a
    // later frame at the earliest.
    void Post(double delaySeconds, std::function<void()> call);
    // Runs every call that is due, earliest due time first (posting order breaks ties).
    // Calls posted while these run wait for a later frame.
    void DeliverDue();
    std::size_t pending() const { return entries_.size(); }

private:
    struct Entry {
        double due;
        std::int64_t postedFrame;
        std::uint64_t sequence;
        std::function<void()> call;
    };
    const Clock& clock_;
    std::vector<Entry> entries_;
    std::uint64_t nextSequence_ = 0;
};

}  // namespace engine::sdk
