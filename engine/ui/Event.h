#pragma once
// A listener list for UI events (value changed, clicked). Emits over a snapshot, so listeners
// added or removed during an emit neither run nor break the walk.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        int id = ++_nextId;
        _listeners.push_back(std::make_shared<Entry>(Entry{id, std::move(listener), true}));
        return id;
    }
    void RemoveListener(int id) {
        for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                _listeners.erase(it);
                return;
            }
        }
    }
    void RemoveAllListeners() {
        for (auto& e : _listeners)
            e->alive = false;
        _listeners.clear();
    }
    std::size_t ListenerCount() const { return _listeners.size(); }

    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (auto& e : snapshot)
            if (e->alive && e->listener)
                e->listener(args...);
    }

private:
    struct Entry {
        int id;
        Listener listener;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> _listeners;
    int _nextId = 0;
};

}  // namespace engine
