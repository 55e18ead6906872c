/*
 * Fills three text values of an overlay through its DataBindContext. OnServiceCreate makes the
 * overlay and keeps only weak links to it and its context, so Update does nothing once either the
 * service is disabled or the context is gone. While enabled, each frame binds the pings, and the
 * frame rate is published once per sampling window.
 */
#include "ui/Debugger.h"

#include <stdexcept>

#include "account/Client.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "foundation/Stats.h"
#include "net/Connector.h"
#include "ui/DataBindContext.h"

void Debugger::OnServiceCreate() {
    _connector = engine::Services::Get<Connector>();
    _client = engine::Services::Get<Client>();
    engine::DontDestroyOnLoad(gameObject());

    const std::string path = _client->Config().Debugger();
    auto prefab = engine::Engine::Current().resources().LoadTemplate(path);
    engine::GameObject* overlay = prefab ? engine::Instantiate(prefab) : nullptr;
    if (!overlay) {
        // The service still answers SwitchVisible; there is only nothing to show.
        engine::Services::Get<Stats>()->LogException("Debugger template missing",
                                                     std::runtime_error("no template " + path));
        return;
    }
    _debug = overlay->WeakThis();
    if (auto* context = overlay->GetComponentInChildren<DataBindContext>(true))
        _context = engine::Weak<DataBindContext>(context);
    // The overlay is an object of its own, so the call for the service's object does not cover it.
    engine::DontDestroyOnLoad(overlay);

    SwitchVisible(false);
    if (auto* context = _context.Get()) {
        context->Set(USER_PING, NOT_AVAILABLE);
        context->Set(GAME_PING, NOT_AVAILABLE);
        context->Set(FPS, NOT_AVAILABLE);
    }
}

void Debugger::SwitchVisible(bool value) {
    _isEnabled = value;
    if (auto* overlay = _debug.Get())
        overlay->SetActive(value);
}

void Debugger::Update() {
    if (!_isEnabled)
        return;
    auto* context = _context.Get();
    if (!context)
        return;
    BindPing(USER_PING, Connector::USER);
    // Without a game connection the value last bound stays.
    if (_connector->HasConnection(Connector::GAME))
        BindPing(GAME_PING, Connector::GAME);

    double now = engine::Engine::Current().time().realtimeSinceStartup;
    // Frames counted over half a second are doubled: 30 frames show as "60".
    if (now - _lastTime > UPDATES_PER_SECONDS) {
        context->Set(FPS, std::to_string(_frameCount * UPDATE_FREQUENCY));
        // Restarts at 1, because this frame already belongs to the next window.
        _frameCount = 1;
        _lastTime = now;
    } else {
        ++_frameCount;
    }
}

// Uses the context unchecked; Update has tested it before calling.
void Debugger::BindPing(const std::string& key, const std::string& connection) {
    Connection* link = _connector->Use(connection);
    _context.Get()->Set(key, link->IsConnected() ? std::to_string(link->Ping()) : NOT_AVAILABLE);
}
