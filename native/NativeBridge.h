#pragma once
// The engine's side of the native seam: holds the native host in use, and delivers the host's
// messages to the engine objects they name, on the main thread, one at a time, in arrival order
// (drained at the start of every frame). A message for a name nobody listens to is dropped, as
// the engine drops a message to an object that does not exist.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/Services.h"
#include "native/NativeHost.h"

namespace native {

class NativeBridge : public engine::Service<NativeBridge> {
public:
    using Receiver = std::function<void(const std::string& method, const std::string& text)>;

    void OnServiceCreate() override;
    void OnServiceDestroy() override;

    // The host in use; a desktop host with default options when none was set.
    NativeHost& Host();
    void SetHost(std::shared_ptr<NativeHost> host);

    // The message-to-object entry: messages for objectName go to receiver (replacing an earlier
    // one). The receiver checks its own lifetime; Unlisten forgets it.
    void Listen(const std::string& objectName, Receiver receiver);
    void Unlisten(const std::string& objectName);

    // Delivers the waiting messages now (also done every frame); returns how many were handed on.
    // A message posted while delivering waits for the next delivery.
    int Deliver();

    const std::shared_ptr<MessageQueue>& Queue() const { return _queue; }

private:
    std::shared_ptr<MessageQueue> _queue = std::make_shared<MessageQueue>();
    std::shared_ptr<NativeHost> _host;
    std::map<std::string, Receiver> _receivers;
    int _frameHook = -1;
};

}  // namespace native
