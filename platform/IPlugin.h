#pragma once
// What every native plug-in of the bridge is: a name that is both its native class's {0} and the
// "name" of its replies, and the two reply entries. Also the event type the plug-ins raise for
// replies nobody asked for, and the error of a plug-in that was never created.

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/Json.h"

class IPlugin {
public:
    virtual ~IPlugin() = default;
    // The class name in lower case ("hardware", "mobileinput").
    virtual std::string Name() const = 0;
    // A data reply {"name", "data"}; data is the whole reply object.
    virtual void OnData(Json data) = 0;
    // An error reply {"name", "error": {"code", "message"}}; data is the whole reply object.
    virtual void OnError(Json data) = 0;
};

// A static operation of a plug-in that the bridge never created (not listed, or no bridge).
class PluginNotCreatedError : public std::logic_error {
public:
    explicit PluginNotCreatedError(const std::string& className)
        : std::logic_error("plugin " + className + " was not created") {}
};

// An event that starts with no handlers (raising it then does nothing); subscribers add their
// own handler and remove it by the id Add returned. Raised over a snapshot, so a handler may
// remove itself or others while it runs; a removed handler is not called afterwards.
template <class... Args>
class PluginEvent {
public:
    using Handler = std::function<void(Args...)>;

    int Add(Handler handler) {
        if (!handler)
            return -1;
        int id = ++_lastId;
        _handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Remove(int id) {
        std::erase_if(_handlers, [id](const Entry& entry) { return entry.id == id; });
    }
    std::size_t Count() const { return _handlers.size(); }

    void Raise(Args... args) const {
        auto snapshot = _handlers;
        for (const auto& entry : snapshot) {
            if (!Contains(entry.id))
                continue;
            (*entry.handler)(args...);
        }
    }

private:
    struct Entry {
        int id;
        std::shared_ptr<Handler> handler;
    };
    bool Contains(int id) const {
        for (const auto& entry : _handlers)
            if (entry.id == id)
                return true;
        return false;
    }
    std::vector<Entry> _handlers;
    int _lastId = 0;
};
