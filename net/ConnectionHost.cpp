/*
 * Copies the connection tuning values out of the configuration; a field added to
 * ConnectionSettings must be copied here too, or it keeps its default.
 */
#include "net/ConnectionHost.h"

#include "foundation/DefaultConfig.h"

ConnectionSettings ConnectionSettings::From(const DefaultConfig& config) {
    ConnectionSettings settings;
    settings.PingTimeout = config.PingTimeout();
    settings.ConnectionTimeout = config.ConnectionTimeout();
    settings.ReconnectInterval = config.ReconnectInterval();
    settings.BackgroundLifetime = config.BackgroundLifetime();
    settings.RPCTimeout = config.RPCTimeout();
    settings.IsOverlay = config.IsOverlay();
    return settings;
}
