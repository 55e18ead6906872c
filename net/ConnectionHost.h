#pragma once
// What a connection needs from the service that owns it (the connector): the I/O pool, the
// timers, the tuning values, main-thread delivery of request time-outs, and where failures are
// reported. Tests give a connection a host of their own.

#include <asio/io_context.hpp>
#include <exception>
#include <functional>
#include <memory>
#include <string>

#include "engine/timer/Timer.h"
#include "net/Transporter.h"

class DefaultConfig;

// Tuning values of the connections, in milliseconds. A connection copies them to its link
// whenever they change (checked every frame) and the request table reads them at every check,
// so values that arrive later apply at once (ReconnectInterval only at creation).
struct ConnectionSettings {
    int PingTimeout = 4000;
    int ConnectionTimeout = 25000;
    double ReconnectInterval = 5000;
    int BackgroundLifetime = 10000;
    int RPCTimeout = 30000;
    // Set while a platform page covers the app: no background drop, no ping loss.
    bool IsOverlay = false;

    // The current values of the configuration (its atomics may be read from any thread).
    static ConnectionSettings From(const DefaultConfig& config);
};

class ConnectionHost {
public:
    virtual ~ConnectionHost() = default;

    virtual asio::io_context& IoContext() = 0;
    virtual engine::Timers& Timers() = 0;
    // The same timers as a shared handle, for objects that pool threads hold and that may see
    // the timers replaced. The default owns nothing: such a host outlives its connections.
    virtual std::shared_ptr<engine::Timers> TimersHandle() {
        return std::shared_ptr<engine::Timers>(std::shared_ptr<engine::Timers>(), &Timers());
    }
    // Any thread.
    virtual ConnectionSettings Settings() const = 0;
    // Certificate folder, TLS minimum version, client certificate password, line limit.
    virtual TransportSettings Transport() const = 0;
    // Queues an action for the main thread's executor, which runs whether or not the app has
    // focus (the request time-outs travel this way). Any thread.
    virtual void Sync(std::function<void()> action) = 0;
    // A failure of a callback or handler, caught by its dispatcher. Any thread.
    virtual void LogException(const std::string& description, const std::exception& error) = 0;
    // A plain log line (dropped links, refused handshakes). Any thread.
    virtual void Log(const std::string& text) = 0;
};
