#pragma once
// The seam to the device's native plug-ins. The system side makes one static call per operation
// (native class, method, arguments); the native side answers later with text messages addressed
// to an engine object by name, which the engine hands over on the main thread (NativeBridge).
//
// Sections: call arguments and errors, the message queue, the host interface.

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace native {

// A text argument that is null (a null text passes as null, not as "").
struct NullText {
    friend bool operator==(const NullText&, const NullText&) = default;
};

// One argument of a native call, as a value of the native platform.
using NativeValue = std::variant<NullText, std::string, std::int32_t, std::int64_t, bool>;
using NativeArgs = std::vector<NativeValue>;

// A readable form of an argument for messages and test output: texts quoted, null as null.
std::string Describe(const NativeValue& value);

// A native call that failed: no such class or method, wrong arguments, a failure on the native
// side. It reaches the caller of the operation unchanged.
class NativeCallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A message from the native side: the engine object it is for, the method, one text argument.
struct NativeMessage {
    std::string object;
    std::string method;
    std::string text;
};

// Messages posted by the native side from any thread; the main thread takes them all at once.
class MessageQueue {
public:
    void Post(NativeMessage message);
    // Swaps the waiting messages out under the lock, oldest first.
    std::vector<NativeMessage> TakeAll();
    std::size_t Size() const;

private:
    mutable std::mutex _mutex;
    std::vector<NativeMessage> _messages;
};

// The native side. Calls come from the main thread.
class NativeHost {
public:
    virtual ~NativeHost() = default;

    // A static method without a result; throws NativeCallError when it cannot be made.
    virtual void CallStatic(const std::string& className, const std::string& method,
                            const NativeArgs& args) = 0;
    // Typed forms for the queries that return a flag or a 64-bit integer.
    virtual bool CallStaticBool(const std::string& className, const std::string& method,
                                const NativeArgs& args) = 0;
    virtual std::int64_t CallStaticLong(const std::string& className, const std::string& method,
                                        const NativeArgs& args) = 0;

    // Where this host's messages go; set by the bridge that uses the host.
    void SetOutbox(std::shared_ptr<MessageQueue> outbox) { _outbox = std::move(outbox); }
    const std::shared_ptr<MessageQueue>& Outbox() const { return _outbox; }

protected:
    // Posts a message; dropped when no bridge listens yet, as a real device would drop it.
    void Send(const std::string& object, const std::string& method, const std::string& text);

private:
    std::shared_ptr<MessageQueue> _outbox;
};

}  // namespace native
