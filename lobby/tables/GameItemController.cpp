/*
 * Fills one row of the open-table list from a table record and sends a tap on it back to the list
 * screen. SetData prepares the row on first use, skips a record equal to the one already shown,
 * and otherwise rebuilds the bindings. The clone it keeps in _data is also what JoinOrObserve
 * reads, so a tap acts on the table the row shows.
 */
#include "lobby/tables/GameItemController.h"

#include "account/Caches.h"
#include "account/Client.h"
#include "account/User.h"
#include "engine/Services.h"
#include "foundation/EmojiHelper.h"
#include "foundation/Tools.h"
#include "foundation/Utils.h"
#include "lobby/tables/GameItemView.h"
#include "lobby/tables/GamesScreen.h"
#include "lobby/tables/TableRecord.h"
#include "ui/DataBindContext.h"
#include "ui/Loader.h"

// Runs its body once per row object. Later calls return early, so the row stays with the first
// screen passed in.
void GameItemController::Prepare(GamesScreen* controller) {
    if (_prepared)
        return;
    _prepared = true;
    _controller = engine::Weak<GamesScreen>(controller);
    _user = engine::Services::Get<User>();
    _client = engine::Services::Get<Client>();
    _loader = engine::Services::Get<Loader>();
    _caches = engine::Services::Get<Caches>();
    _view = GetComponent<GameItemView>();
    _context = GetComponent<DataBindContext>();
    _names.reserve(MAX_PLAYERS_NAMES);
}

void GameItemController::SetData(GamesScreen* controller, const Json& data) {
    Prepare(controller);
    // The screen refreshes all visible rows when a single table changes; this comparison spares
    // the unchanged ones the rebuild.
    if (Tools::IsDataMatch(_data, data))
        return;
    _data = Tools::Clone(data);
    _players = _data["players"];
    const Config& config = _client->Config();
    std::string type = Utils::Format(config.GameTypeMask, {TableRecord::Text(_data, "t")});
    (*_context)["type"] = _caches->GetSprite(type, config.RuntimeAtlas());
    // Both speed bindings are cleared before one is set, so a reused row never shows the two
    // together.
    bool fast = TableRecord::Truth(_data.Find("s"));
    (*_context)["speed"] = false;
    (*_context)["speed-fast"] = false;
    (*_context)[fast ? "speed-fast" : "speed"] = true;
    (*_context)["private"] = TableRecord::IsPrivate(_data);
    (*_context)["bet"] = Utils::FormatNumber(_data["b"].AsInt64());
    (*_context)["blitz"] = TableRecord::Truth(_data.Find("bl"));
    UpdateNames();
}

void GameItemController::UpdateNames() {
    // Names are joined with the separator between them, as in "Ann, Bob", and the seat label reads
    // "2/4" for two players at a table of four.
    _names.clear();
    bool first = true;
    for (const Json& player : _players.Elements()) {
        if (!first)
            _names += SEPARATOR;
        first = false;
        _names += TableRecord::Text(player, "name");
    }
    (*_context)["names"] = EmojiHelper::ParseEmojiSequence(_names);
    (*_context)["players"] =
        Utils::Format("{0}/{1}", {std::to_string(_players.Size()), TableRecord::Text(_data, "mu")});
}

void GameItemController::JoinOrObserve() {
    try {
        auto controller = _controller.Lock();
        if (!controller || !_data)
            return;
        std::int64_t id = _data["id"].AsInt64();
        bool isPrivate = TableRecord::IsPrivate(_data);
        // With 4 of 4 seats taken the tap watches; with 3 of 4 it joins.
        if (static_cast<std::int64_t>(_players.Size()) == _data["mu"].AsInt64())
            controller->Observe(id, isPrivate);
        else
            controller->Join(id, isPrivate);
    } catch (const std::exception&) {
        // A tap on a row whose record cannot be read does nothing.
    }
}
