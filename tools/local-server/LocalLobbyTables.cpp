// The lobby's side of the table server: it is started with the lobby, opens a lobby table there
// when someone first enters it, and serves the scripted players' public info.

#include "tools/local-server/LocalLobby.h"

#include <stdexcept>

namespace {

Json PlayerInfo(long long id, const std::string& name) {
    return Json::Object({{"id", id}, {"n", name}, {"f", 400}, {"r", 0}, {"b", 300}, {"t", 600}});
}

}  // namespace

void LocalLobby::InstallTables() {
    LocalTable::Options options;
    options.Clock = _options.TableClock;
    options.GameScore = _options.TableGameScore;
    // A table made public at the table is listed as public from then on.
    options.Published = [this](long long id) {
        Outbox out{this, {}};
        std::lock_guard lock(_lock);
        auto found = _tables.find(id);
        if (found == _tables.end())
            return;
        Table& table = found->second;
        table.Record.Set("p", "");
        PushToLookers(out, "G\t" + std::to_string(id) + "\t" + table.Record.ToString(), &table);
    };
    _tableServer = std::make_unique<LocalTable>(options);

    std::vector<LocalTable::Player> scripted = LocalTable::Fillers();
    {
        std::lock_guard lock(_lock);
        for (const auto& [id, table] : _tables)
            for (const auto& [user, name] : table.Players)
                scripted.push_back({user, name});
    }
    scripted.push_back({2100, "Guest"});  // the live guest
    for (const LocalTable::Player& player : scripted) {
        const std::string info = PlayerInfo(player.Id, player.Name).ToString();
        const std::string id = std::to_string(player.Id);
        _http->Route("/info/" + id + ".json", info, "application/json");
        _http->Route("/iex/" + id + ".json", info, "application/json");
    }

    _enterTable = [this](const Table& table, long long account, bool seat) {
        if (!_tableServer->IsOpen(table.Id)) {
            // Everyone the lobby lists who is not an account is a scripted player.
            std::vector<LocalTable::Player> seated;
            for (const auto& [user, name] : table.Players)
                if (_accounts.count(user) == 0)
                    seated.push_back({user, name});
            try {
                _tableServer->Open(table.Id, table.Record, seated);
            } catch (const std::invalid_argument&) {
                return std::string();
            }
        }
        return _tableServer->Admit(table.Id, account, seat);
    };
}
