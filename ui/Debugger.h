#pragma once
// The debug overlay service: a small overlay with the round-trip times of the two server
// connections ("user-ping", "game-ping") and the frame rate ("fps"), made from the template
// Config.Debugger. It starts hidden; while shown it is refreshed every frame. The service and
// its overlay survive scene loads.

#include <string>

#include "engine/GameObject.h"
#include "engine/Services.h"
#include "engine/Weak.h"

class Client;
class Connector;
class DataBindContext;

class Debugger : public engine::Service<Debugger> {
public:
    static constexpr int UPDATE_FREQUENCY = 2;          // frame-rate samples per second
    static constexpr float UPDATES_PER_SECONDS = 0.5f;  // seconds per sample
    static constexpr const char* NOT_AVAILABLE = "n/a";
    static constexpr const char* USER_PING = "user-ping";
    static constexpr const char* GAME_PING = "game-ping";
    static constexpr const char* FPS = "fps";

    // Shows (and starts refreshing) or hides the overlay; the shown values stay as last bound.
    void SwitchVisible(bool value);
    bool IsEnabled() const { return _isEnabled; }
    // The overlay object; null when the template could not be made.
    engine::GameObject* Overlay() const { return _debug.Get(); }

    void OnServiceCreate() override;

protected:
    void Update() override;

private:
    void BindPing(const std::string& key, const std::string& connection);

    engine::Weak<engine::GameObject> _debug;
    engine::Weak<DataBindContext> _context;
    Connector* _connector = nullptr;
    Client* _client = nullptr;
    int _frameCount = 0;
    double _lastTime = 0;  // real time since start-up, seconds
    bool _isEnabled = false;
};
