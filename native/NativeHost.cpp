/*
 * Carries messages from the native side to the thread that drains them: Send posts to the outbox
 * when one is set, and TakeAll empties it. One mutex guards each access to the list.
 */
#include "native/NativeHost.h"

#include <utility>

namespace native {

std::string Describe(const NativeValue& value) {
    struct Visitor {
        std::string operator()(const NullText&) const { return "null"; }
        std::string operator()(const std::string& text) const { return "\"" + text + "\""; }
        std::string operator()(std::int32_t number) const { return std::to_string(number); }
        // The suffix tells the two integer types apart: 5 is 32-bit, 5L is 64-bit.
        std::string operator()(std::int64_t number) const { return std::to_string(number) + "L"; }
        std::string operator()(bool flag) const { return flag ? "true" : "false"; }
    };
    return std::visit(Visitor{}, value);
}

void MessageQueue::Post(NativeMessage message) {
    std::lock_guard lock(_mutex);
    _messages.push_back(std::move(message));
}

std::vector<NativeMessage> MessageQueue::TakeAll() {
    std::vector<NativeMessage> taken;
    std::lock_guard lock(_mutex);
    // Swapping with an empty vector moves no messages one by one, so posting threads wait only
    // briefly.
    taken.swap(_messages);
    return taken;
}

std::size_t MessageQueue::Size() const {
    std::lock_guard lock(_mutex);
    return _messages.size();
}

void NativeHost::Send(const std::string& object, const std::string& method,
                      const std::string& text) {
    if (_outbox)
        _outbox->Post({object, method, text});
}

}  // namespace native
