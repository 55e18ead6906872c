/*
 * Links one native host to the engine objects that listen for its messages. The host posts into
 * the bridge's queue; a frame hook in the input phase calls Deliver, which empties the queue and
 * picks each receiver by object name. SetHost hands the queue to the new host and takes it from
 * the old one, so a replaced host no longer posts here.
 */
#include "native/NativeBridge.h"

#include "engine/Engine.h"
#include "native/DesktopHost.h"

namespace native {

void NativeBridge::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
    // The hook holds a weak reference, so it neither keeps the bridge alive nor calls one that is
    // gone.
    _frameHook = engine::Engine::Current().AddFrameHook(engine::FramePhase::Input,
                                                        [weak = WeakThis<NativeBridge>()](float) {
                                                            if (auto self = weak.Lock())
                                                                self->Deliver();
                                                        });
}

void NativeBridge::OnServiceDestroy() {
    // At shutdown the engine may be gone before this service, and its hooks with it.
    if (_frameHook >= 0 && engine::Engine::HasCurrent())
        engine::Engine::Current().RemoveFrameHook(_frameHook);
    _frameHook = -1;
    if (_host)
        _host->SetOutbox(nullptr);
    _receivers.clear();
}

NativeHost& NativeBridge::Host() {
    if (!_host)
        SetHost(std::make_shared<DesktopHost>());
    return *_host;
}

void NativeBridge::SetHost(std::shared_ptr<NativeHost> host) {
    if (_host)
        _host->SetOutbox(nullptr);
    _host = std::move(host);
    if (_host)
        _host->SetOutbox(_queue);
}

void NativeBridge::Listen(const std::string& objectName, Receiver receiver) {
    _receivers[objectName] = std::move(receiver);
}

void NativeBridge::Unlisten(const std::string& objectName) {
    _receivers.erase(objectName);
}

int NativeBridge::Deliver() {
    int delivered = 0;
    // The whole batch is taken first, so receivers run without the queue's lock and may post
    // messages themselves.
    for (auto& message : _queue->TakeAll()) {
        auto it = _receivers.find(message.object);
        if (it == _receivers.end())
            continue;
        // A copy: the receiver may replace or remove itself while it runs.
        Receiver receiver = it->second;
        receiver(message.method, message.text);
        ++delivered;
    }
    return delivered;
}

}  // namespace native
