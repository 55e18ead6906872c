#pragma once
// The lobby's clock for the code below the connections: how far the server's clock runs ahead
// of the local one. The connector, which owns the lobby connection, says where to read it.

#include <chrono>
#include <functional>

#include "engine/Services.h"

class ServerClock : public engine::Service<ServerClock> {
public:
    using Source = std::function<std::chrono::milliseconds()>;

    void SetSource(Source source);
    // Server minus local; zero while no source is set.
    std::chrono::milliseconds LobbyTimeDiff() const;

    void OnServiceCreate() override;

private:
    Source _source;
};
