#pragma once
// UIEvent: the listener list of a control (a button's click, a toggle's or slider's change).
// Listeners run in the order they were added; a listener may add or remove listeners, which
// takes effect from the next call.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using ListenerToken = std::uint64_t;  // 0 is never handed out

template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // `name` labels the listener for whoever lists them (the method it stands for).
    ListenerToken AddListener(Listener listener, std::string name = {}) {
        const ListenerToken token = next_++;
        entries_.push_back({token, std::move(listener), std::move(name)});
        return token;
    }
    void RemoveListener(ListenerToken token) {
        std::erase_if(entries_, [&](const Entry& e) { return e.token == token; });
    }
    void RemoveAllListeners() { entries_.clear(); }
    int listenerCount() const { return static_cast<int>(entries_.size()); }
    // The name of listener `index` (in adding order), empty when out of range or unnamed.
    std::string listenerName(int index) const {
        if (index < 0 || index >= listenerCount()) return {};
        return entries_[static_cast<std::size_t>(index)].name;
    }

    void Invoke(Args... args) {
        const std::vector<Entry> snapshot = entries_;
        for (const Entry& e : snapshot) {
            if (e.listener) e.listener(args...);
        }
    }

private:
    struct Entry {
        ListenerToken token;
        Listener listener;
        std::string name;
    };
    std::vector<Entry> entries_;
    ListenerToken next_ = 1;
};

}  // namespace engine
