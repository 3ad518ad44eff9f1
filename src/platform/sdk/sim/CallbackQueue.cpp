/*
 * Holds posted calls with their due time, frame and sequence number, and runs those that are ready
 * in a fixed order.
 */
#include "platform/sdk/sim/CallbackQueue.h"

#include <algorithm>
#include <utility>

#include "platform/core/Time.h"

namespace engine::sdk {

void CallbackQueue::Post(double delaySeconds, std::function<void()> call) {
    const double due = clock_.realtimeSinceStartup() + std::max(0.0, delaySeconds);
    entries_.push_back({due, clock_.frameCount(), nextSequence_++, std::move(call)});
}

void CallbackQueue::DeliverDue() {
    // The small margin absorbs rounding in the sum that made the due time.
    const double now = clock_.realtimeSinceStartup() + 1e-9;
    const std::int64_t frame = clock_.frameCount();
    std::vector<Entry> due;
    auto keep = std::partition(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !(e.postedFrame < frame && e.due <= now);
    });
    // Taken out before any runs, because a call may Post and so reallocate entries_.
    std::move(keep, entries_.end(), std::back_inserter(due));
    entries_.erase(keep, entries_.end());
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (Entry& e : due) e.call();
}

}  // namespace engine::sdk
