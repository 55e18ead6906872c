/*
 * Answers each query by calling the installed source afresh, caching nothing, on an object kept
 * across scene loads.
 */
#include "foundation/ServerClock.h"

#include <utility>

#include "engine/GameObject.h"

void ServerClock::OnServiceCreate() {
    engine::DontDestroyOnLoad(gameObject());
}

void ServerClock::SetSource(Source source) {
    _source = std::move(source);
}

std::chrono::milliseconds ServerClock::LobbyTimeDiff() const {
    return _source ? _source() : std::chrono::milliseconds(0);
}
