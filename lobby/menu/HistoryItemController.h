#pragma once
// One row of the points history: when, by how much (a gain in white with the bright points
// icon, a loss dimmed with the grey one) and for which game.

#include <chrono>
#include <string>

#include "engine/Component.h"
#include "engine/Transform.h"
#include "engine/Weak.h"
#include "foundation/Json.h"

class Caches;
class Client;
class DataBindContext;
class HistoryItemView;

class HistoryItemController : public engine::Component {
public:
    static constexpr const char* TEMPLATE = "Prefabs/HistoryItem";
    static constexpr const char* WIN_ICON = "points-icon";
    static constexpr const char* LOSE_ICON = "points-gray-icon";

    void SetData(const Json& data);

    // The unix time (seconds, UTC) in the device's time zone, written with a date pattern of
    // the string table ("dd.MM.yyyy HH:mm": d, M, y, H, h, m, s runs; '...' and \ quote).
    static std::string FormatLocalTime(std::int64_t unixSeconds, const std::string& pattern);

    const Json& Data() const { return _data; }

private:
    engine::Weak<HistoryItemView> _view;
    engine::Weak<DataBindContext> _context;
    Json _data;
    Caches* _caches = nullptr;
    Client* _client = nullptr;
    bool _isPrepared = false;
    engine::Color _disabledColor{1, 1, 1, 0.5f};
    engine::Color _loseColor{0.623f, 0.623f, 0.623f, 1};
};
