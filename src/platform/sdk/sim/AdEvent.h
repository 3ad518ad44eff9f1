#pragma once
// A list of handlers an ad raises an event to, in the order they were added. Raising walks a
// copy, so a handler may add or remove handlers, or destroy the ad, while it runs.

#include <functional>
#include <utility>
#include <vector>

namespace engine::sdk {

template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    // Returns an id for Remove.
    int Add(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    int operator+=(Handler handler) { return Add(std::move(handler)); }
    void Remove(int id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Clear() { handlers_.clear(); }
    std::size_t count() const { return handlers_.size(); }

    void Raise(Args... args) const {
        const auto handlers = handlers_;
        for (const auto& [id, handler] : handlers) {
            if (handler) handler(args...);
        }
    }

private:
    std::vector<std::pair<int, Handler>> handlers_;
    int lastId_ = 0;
};

}  // namespace engine::sdk
